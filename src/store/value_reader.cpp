// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "value_reader.h"

#include "byte_source.h"
#include "cp932.h"
#include "integer_value.h"
#include "kept_text_bytes.h"
#include "store_errors.h"

#include <algorithm>
#include <cstring>

namespace velmo {

namespace {

// What is taken from a source at a time: large enough that a read costs little per byte, small
// enough to stay in the cache while its values are read.
constexpr std::size_t kPieceSize = 256 * 1024;

} // namespace

void ValueReader::ThrowEndOfStream() {
    throw EReadError::EndOfStream();
}

bool ValueReader::Fill(std::uint64_t count) {
    const std::size_t kept = bytes_.size() - position_;
    if (source_ == nullptr || count - kept > source_->Remaining()) {
        return false;
    }
    const auto needed = static_cast<std::size_t>(count);
    if (needed > roomSize_ || room_ == nullptr) {
        // Room for a piece, or for all that is left of a smaller stream.
        const std::size_t size = std::max(needed, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                      kPieceSize, kept + source_->Remaining())));
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        std::copy_n(bytes_.data() + position_, kept, larger.get());
        room_ = std::move(larger);
        roomSize_ = size;
    } else if (kept > 0) {
        std::memmove(room_.get(), bytes_.data() + position_, kept);
    }
    std::size_t held = kept;
    while (held < needed) {
        const std::size_t got = source_->Read(room_.get() + held, roomSize_ - held);
        if (got == 0) {
            break;
        }
        held += got;
    }
    bytes_ = {room_.get(), held};
    position_ = 0;
    return held >= needed;
}

std::span<const std::uint8_t> ValueReader::AheadAfterFill(std::size_t count) {
    if (source_ != nullptr) {
        Fill(std::min<std::uint64_t>(count, bytes_.size() - position_ + source_->Remaining()));
    }
    return bytes_.subspan(position_, std::min(count, bytes_.size() - position_));
}

std::span<const std::uint8_t> ValueReader::BytesAfterFill(std::uint64_t count) {
    if (!Fill(count)) {
        throw EReadError::EndOfStream();
    }
    const auto bytes = bytes_.subspan(position_, static_cast<std::size_t>(count));
    position_ += static_cast<std::size_t>(count);
    return bytes;
}

std::uint16_t ValueReader::UInt16() {
    return static_cast<std::uint16_t>(LittleEndianBits(Bytes(2).data(), 2));
}

std::uint32_t ValueReader::UInt32() {
    return LittleEndianBits(Bytes(4).data(), 4);
}

std::int32_t ValueReader::Integer() {
    const std::size_t size = IntegerValueSize(Tag());
    if (size == 0) {
        throw EReadError::InvalidPropertyValue();
    }
    return IntegerValue(Bytes(size).data(), size);
}

std::string_view ValueReader::StringView(std::string_view& otherFormBytes) {
    auto asText = [](std::span<const std::uint8_t> bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    auto fromCp932 = [&](std::string_view bytes) {
        const StoredText stored = DecodeStoredText(bytes, decoded_);
        otherFormBytes = stored.keptBytes;
        return stored.text;
    };
    otherFormBytes = {};
    switch (Tag()) {
    case ValueTag::String:
        return fromCp932(ShortString());
    case ValueTag::LString:
        return fromCp932(asText(Bytes(UInt32())));
    case ValueTag::Utf8String:
        // Kept as stored; a damaged sequence cannot be written back as CP932 either, so it is
        // written back as it came.
        return asText(Bytes(UInt32()));
    case ValueTag::WString:
        decoded_ = Utf16LeToUtf8(Bytes(std::uint64_t{UInt32()} * 2));
        return decoded_;
    default:
        throw EReadError::InvalidPropertyValue();
    }
}

std::span<const std::uint8_t> ValueReader::Binary() {
    ExpectTag(ValueTag::Binary);
    return Bytes(UInt32());
}

void ValueReader::ExpectTag(ValueTag tag) {
    if (Tag() != tag) {
        throw EReadError::InvalidPropertyValue();
    }
}

} // namespace velmo
