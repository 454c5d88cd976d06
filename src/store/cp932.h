// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

// The one place where text crosses between UTF-8 (inside the program) and the Japanese
// Windows code page 932 (in the database file), as Windows converts it: FF5E <-> 81 60, the NEC
// and IBM extensions, IBM extensions preferred when writing.

// Whether every byte is below 80h: such text is the same in UTF-8 and CP932. Inline, as most
// text of a database is ASCII and most of it short.
inline bool IsAsciiText(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}
// A byte that starts no character (a stray trail byte, a lead byte without its trail byte)
// becomes the private-use character U+F700 + byte, which Utf8ToCp932 turns back into that byte
// (unless a stray lead byte would pair with the next byte when read again): text read from a
// damaged file is written back as it was.
std::string Cp932ToUtf8(std::string_view bytes);
// The same without a string of its own, for a reader that decodes one string after another:
// ASCII bytes are answered as they are, other text is decoded into buffer, whose room is reused.
// The answer is valid while bytes and buffer are.
std::string_view DecodeCp932(std::string_view bytes, std::string& buffer);
inline std::string_view Cp932ToUtf8(std::string_view bytes, std::string& buffer) {
    return IsAsciiText(bytes) ? bytes : DecodeCp932(bytes, buffer);
}
// The same, telling also whether bytes hold a character that CP932 has other bytes for too (the
// NEC and IBM rows name some twice): writing the text again may give other bytes then.
std::string_view DecodeCp932(std::string_view bytes, std::string& buffer, bool& otherForms);
inline std::string_view Cp932ToUtf8(std::string_view bytes, std::string& buffer, bool& otherForms) {
    otherForms = false;
    return IsAsciiText(bytes) ? bytes : DecodeCp932(bytes, buffer, otherForms);
}
// The CP932 bytes of text, or nothing when CP932 cannot hold text exactly (é, emoji, U+301C);
// invalid UTF-8 cannot be held either.
std::optional<std::string> Utf8ToCp932(std::string_view text);
bool FitsCp932(std::string_view text);
// Appends the CP932 bytes of text to out; false, with out as it was, when CP932 cannot hold it.
bool AppendCp932(std::string_view text, std::string& out);
// Little-endian UTF-16 units; unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> units);

} // namespace velmo
