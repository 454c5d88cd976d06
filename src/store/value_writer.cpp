// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "value_writer.h"

#include "cp932.h"

#include <limits>

namespace velmo {

// Low byte first, so 0x1234 goes out as 34 12; UInt32 keeps the same order by sending its low half
// first.
void ValueWriter::UInt16(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value));
    Byte(static_cast<std::uint8_t>(value >> 8));
}

void ValueWriter::UInt32(std::uint32_t value) {
    UInt16(static_cast<std::uint16_t>(value));
    UInt16(static_cast<std::uint16_t>(value >> 16));
}

void ValueWriter::ShortString(std::string_view bytes) {
    // The cut makes the size fit the length byte. String and Cp932String check for 255 themselves,
    // so nothing is lost on their way here.
    bytes = bytes.substr(0, 255);
    Byte(static_cast<std::uint8_t>(bytes.size()));
    Raw(bytes);
}

void ValueWriter::Integer(std::int32_t value) {
    // 127 goes out as 02 7F, while 128 no longer fits a signed byte and becomes 03 80 00.
    if (value >= std::numeric_limits<std::int8_t>::min() &&
        value <= std::numeric_limits<std::int8_t>::max()) {
        Tag(ValueTag::Int8);
        Byte(static_cast<std::uint8_t>(value));
    } else if (value >= std::numeric_limits<std::int16_t>::min() &&
               value <= std::numeric_limits<std::int16_t>::max()) {
        Tag(ValueTag::Int16);
        UInt16(static_cast<std::uint16_t>(value));
    } else {
        Tag(ValueTag::Int32);
        UInt32(static_cast<std::uint32_t>(value));
    }
}

void ValueWriter::String(std::string_view utf8) {
    if (utf8.size() <= 255 && IsAsciiText(utf8)) { // the same bytes in CP932
        Tag(ValueTag::String);
        ShortString(utf8);
        return;
    }
    // AppendCp932 appends, so the previous string has to go first. If it fails, whatever it left
    // here is ignored and the original UTF-8 is written.
    cp932_.clear();
    if (!AppendCp932(utf8, cp932_)) {
        Tag(ValueTag::Utf8String);
        UInt32(static_cast<std::uint32_t>(utf8.size()));
        Raw(utf8);
    } else {
        Cp932String(cp932_);
    }
}

void ValueWriter::HeldString(std::string_view held) {
    // ASCII text skips the lookup, and text without kept bytes falls through to String.
    if (kept_ != nullptr && !IsAsciiText(held)) {
        if (const std::string* bytes = kept_->BytesOf(held)) {
            Cp932String(*bytes);
            return;
        }
    }
    String(held);
}

void ValueWriter::Cp932String(std::string_view bytes) {
    // The limit counts bytes, not characters: 128 double-byte characters make 256 bytes and take
    // the long form.
    if (bytes.size() <= 255) {
        Tag(ValueTag::String);
        ShortString(bytes);
    } else {
        Tag(ValueTag::LString);
        UInt32(static_cast<std::uint32_t>(bytes.size()));
        Raw(bytes);
    }
}

} // namespace velmo
