// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstring>

namespace velmo {

// Copies size bytes; up to sixteen go as two overlapping pieces instead of a call, as the names
// and short texts of a library do, by the million.
inline void CopyShort(const char* from, std::size_t size, char* into) {
    if (size > 16) {
        std::memcpy(into, from, size);
    } else if (size >= 8) {
        std::memcpy(into, from, 8);
        std::memcpy(into + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(into, from, 4);
        std::memcpy(into + size - 4, from + size - 4, 4);
    } else if (size > 0) {
        into[0] = from[0];
        into[size / 2] = from[size / 2];
        into[size - 1] = from[size - 1];
    }
}

} // namespace velmo
