#include "value_writer.h"

#include "cp932.h"

#include <limits>

namespace velmo {

void ValueWriter::Raw(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    out_.insert(out_.end(), data, data + bytes.size());
}

void ValueWriter::UInt16(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value));
    Byte(static_cast<std::uint8_t>(value >> 8));
}

void ValueWriter::UInt32(std::uint32_t value) {
    UInt16(static_cast<std::uint16_t>(value));
    UInt16(static_cast<std::uint16_t>(value >> 16));
}

void ValueWriter::ShortString(std::string_view bytes) {
    bytes = bytes.substr(0, 255);
    Byte(static_cast<std::uint8_t>(bytes.size()));
    Raw(bytes);
}

void ValueWriter::Integer(std::int32_t value) {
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
    const std::optional<std::string> cp932 = Utf8ToCp932(utf8);
    if (!cp932) {
        Tag(ValueTag::Utf8String);
        UInt32(static_cast<std::uint32_t>(utf8.size()));
        Raw(utf8);
    } else if (cp932->size() <= 255) {
        Tag(ValueTag::String);
        ShortString(*cp932);
    } else {
        Tag(ValueTag::LString);
        UInt32(static_cast<std::uint32_t>(cp932->size()));
        Raw(*cp932);
    }
}

} // namespace velmo
