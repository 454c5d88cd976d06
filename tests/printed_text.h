// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velmo::test {

// A text as a test parameter prints it: in quotes, with control characters as escapes and
// everything else (Japanese included) as it is, so that test names stay on one line.
inline std::string PrintedText(std::string_view text) {
    std::string printed = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            printed += "\\r";
        } else if (c == '\n') {
            printed += "\\n";
        } else if (c == '"' || c == '\\') {
            printed += '\\';
            printed += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            printed += escape;
        } else {
            printed += c;
        }
    }
    return printed + "\"";
}

} // namespace velmo::test
