// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/length_text.h"

#include <cstdio>

namespace velmo {

std::string FormatLength(std::uint64_t milliseconds) {
    // Rounds down, so 205999 ms still shows 03:25. Minutes are not split into hours: 3723000 ms
    // gives "62:03 (3723000 ms)".
    const std::uint64_t seconds = milliseconds / 1000;
    // Long enough for the largest 64-bit value.
    char text[64];
    std::snprintf(text, sizeof text, "%02llu:%02llu (%llu ms)",
                  static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60),
                  static_cast<unsigned long long>(milliseconds));
    return text;
}

} // namespace velmo
