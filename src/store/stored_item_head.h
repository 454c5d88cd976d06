// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmo {

class KeptTextBytes;
class TDataItem;

// The properties a data item's stream starts with, in the forms the component writer stores them:
// Tag, Caption, Checked, ID and Template, in this order, each one only when it is stored, with
// short strings and integers. Records and album entries start so by the million; recognising the
// head in the stream's bytes spares the general property reading, which still reads whatever
// comes after it, in any form and order.

// The longest head: the names, tags and values of all five.
inline constexpr std::size_t kMostStoredItemHeadBytes =
    (4 + 5) + (8 + 257) + (8 + 1) + (3 + 5) + (9 + 257);

// Gives item the head at the start of bytes, which are its properties as stored, as the general
// reading would, with decoded as room for decoding text; a text that would be written with other
// bytes than it was read with is noted in kept. Answers how many bytes the head takes:
// 0 when the first property is none of the head's, or not in its stored form.
std::size_t ReadStoredItemHead(std::span<const std::uint8_t> bytes, TDataItem& item,
                               std::string& decoded, KeptTextBytes& kept);

} // namespace velmo
