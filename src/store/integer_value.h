// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "value_tag.h"

#include <cstddef>
#include <cstdint>

namespace velmo {

// Integers in the component stream: after an Int8, Int16 or Int32 tag, that many bytes of a
// signed value, the lowest first. How many; 0 for a tag of another kind.
constexpr std::size_t IntegerValueSize(ValueTag tag) {
    switch (tag) {
    case ValueTag::Int8:
        return 1;
    case ValueTag::Int16:
        return 2;
    case ValueTag::Int32:
        return 4;
    default:
        return 0;
    }
}

// size bytes, the lowest first, as an unsigned number.
inline std::uint32_t LittleEndianBits(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t bits = 0;
    for (std::size_t i = size; i-- > 0;) {
        bits = bits << 8 | bytes[i];
    }
    return bits;
}

// The value of an integer of size bytes (1, 2 or 4), its sign spread from its top byte.
inline std::int32_t IntegerValue(const std::uint8_t* bytes, std::size_t size) {
    const int unused = static_cast<int>(32 - 8 * size);
    return static_cast<std::int32_t>(LittleEndianBits(bytes, size) << unused) >> unused;
}

} // namespace velmo
