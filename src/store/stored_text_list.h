// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmo {

// A named text value's properties exactly as the component writer stores them: the name as a
// short string, if it has one, then its lines as short strings, and the end of the properties.
// A library holds millions of them, and recognising this one form in the stream's bytes is several
// times faster than the general property reading, which still reads every other form.
struct StoredTextList {
    static constexpr std::size_t kMostLines = 8;
    // The longest stored form: the name, the lines and the names and tags around them.
    static constexpr std::size_t kMostBytes = 5 + 257 + 17 + kMostLines * 257 + 2;

    bool named = false;
    std::string_view name; // CP932 bytes
    std::array<std::string_view, kMostLines> lines;
    std::size_t lineCount = 0;
};

// The number of bytes of the stored form at the start of bytes, which are the properties of a
// text value after its list tag, and their values in stored; 0 when they are in any other form
// (or do not all lie in bytes), and nothing may be taken from stored.
std::size_t ParseStoredTextList(std::span<const std::uint8_t> bytes, StoredTextList& stored);

} // namespace velmo
