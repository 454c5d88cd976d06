// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp932.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <vector>

namespace velmo {

namespace {

constexpr std::uint16_t kNone = 0xFFFF; // no CP932 bytes, or no code point
constexpr char32_t kReplacement = 0xFFFD;
// A byte that starts no character here stands for itself as U+F700 + byte, a private-use
// character that no CP932 bytes decode to, so that any stored text is written back unchanged.
constexpr std::uint16_t kStrayByteBase = 0xF700;
// Marks a decoded character whose code point other bytes decode to as well.
constexpr std::uint32_t kOtherForm = 0x80000000u;
constexpr std::uint32_t kPackedLength = 0x7F000000u;

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// ICU's Windows-31J converter, stopping at the first byte or character it cannot convert.
Converter OpenWindows31J() {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-31j", &status), &ucnv_close);
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU has no windows-31j converter");
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    return converter;
}

// ICU's Windows-31J decoding, tabulated once: the conversion runs for every string of every
// record, and ICU's per-call set-up would dominate reading.
struct DecodeTables {
    std::array<std::uint16_t, 256> single{}; // byte -> code point, or kNone
    std::array<bool, 256> lead{};            // first byte of a two-byte character
    std::vector<std::uint16_t> pair;         // (lead << 8 | trail) -> code point, or kNone
    // The same as UTF-8, for reading: the bytes from the lowest on and their count in the top
    // byte, with kOtherForm set for a character that other bytes stand for too; a byte that
    // starts no character as its stray code point, a pair without one as 0.
    std::array<std::uint32_t, 256> singleUtf8{};
    std::vector<std::uint32_t> pairUtf8;

    DecodeTables() : pair(0x10000, kNone), pairUtf8(0x10000, 0) {
        const Converter converter = OpenWindows31J();
        UConverter* cnv = converter.get();
        auto decode = [cnv](const char* bytes, int length, UErrorCode& error) -> std::uint16_t {
            UChar units[4];
            error = U_ZERO_ERROR;
            ucnv_resetToUnicode(cnv);
            const int count = ucnv_toUChars(cnv, units, 4, bytes, length, &error);
            return U_SUCCESS(error) && count == 1 ? units[0] : kNone;
        };
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            UErrorCode error = U_ZERO_ERROR;
            single[b] = decode(&byte, 1, error);
            lead[b] = error == U_TRUNCATED_CHAR_FOUND;
        }
        // The pairs of a lead byte in one conversion, each followed by a space so that a pair
        // that does not decode cannot take bytes of the next. Bytes that do not decode are
        // skipped; the pair at offset i decodes when exactly one unit, not the space, starts
        // there.
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
        constexpr int kStride = 3;
        std::array<char, 256 * kStride> row{};
        std::array<UChar, 256 * kStride> units{};
        std::array<std::int32_t, 256 * kStride> offsets{};
        for (int b = 0; b < 256; ++b) {
            if (!lead[b]) {
                continue;
            }
            for (int t = 0; t < 256; ++t) {
                row[t * kStride] = static_cast<char>(b);
                row[t * kStride + 1] = static_cast<char>(t);
                row[t * kStride + 2] = ' ';
            }
            ucnv_resetToUnicode(cnv);
            UChar* target = units.data();
            const char* source = row.data();
            UErrorCode error = U_ZERO_ERROR;
            ucnv_toUnicode(cnv, &target, units.data() + units.size(), &source,
                           row.data() + row.size(), offsets.data(), true, &error);
            if (U_FAILURE(error)) {
                throw std::runtime_error("ICU's windows-31j cannot convert a row of pairs");
            }
            const auto count = static_cast<std::size_t>(target - units.data());
            for (std::size_t u = 0; u < count; ++u) {
                const std::int32_t offset = offsets[u];
                const bool alone = u + 1 == count || offsets[u + 1] != offset;
                if (offset % kStride == 0 && alone && (u == 0 || offsets[u - 1] != offset)) {
                    pair[b << 8 | offset / kStride] = units[u];
                }
            }
        }
        // Windows keeps every byte below 80h as it is; ICU's table follows IBM in swapping the
        // controls 1Ah, 1Ch and 7Fh. Callers rely on ASCII text being the same in both.
        for (std::uint16_t c = 0; c < 0x80; ++c) {
            single[c] = c;
        }
        // The NEC and IBM rows give some characters two or three codes; only one of them is
        // written for the character, so text read with another keeps its bytes aside.
        std::vector<std::uint8_t> forms(0x10000, 0);
        auto count = [&](std::uint16_t codePoint) {
            if (codePoint != kNone && forms[codePoint] < 2) {
                ++forms[codePoint];
            }
        };
        std::for_each(single.begin(), single.end(), count);
        std::for_each(pair.begin(), pair.end(), count);
        auto packed = [&](std::uint16_t codePoint) {
            return PackedUtf8(codePoint) | (forms[codePoint] > 1 ? kOtherForm : 0);
        };
        for (int b = 0x80; b < 0x100; ++b) {
            singleUtf8[b] = single[b] == kNone ? PackedUtf8(kStrayByteBase + b) : packed(single[b]);
        }
        for (std::size_t p = 0; p < pair.size(); ++p) {
            pairUtf8[p] = pair[p] == kNone ? 0 : packed(pair[p]);
        }
    }

    static_assert(std::endian::native == std::endian::little, "a packed character is put as is");
    static std::uint32_t PackedUtf8(char32_t codePoint) {
        std::uint8_t bytes[4] = {};
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, codePoint);
        return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
               static_cast<std::uint32_t>(length) << 24;
    }
};

// The way back, tabulated from the decoding: needed only to write, so a program that only reads
// never builds it.
struct EncodeTable {
    std::vector<std::uint16_t> encode; // BMP code point -> bytes (single < 0x100), or kNone

    explicit EncodeTable(const DecodeTables& decoding) : encode(0x10000, kNone) {
        const Converter converter = OpenWindows31J();
        UConverter* cnv = converter.get();
        // Only code points that some bytes decode to can be held; ICU picks the bytes Windows
        // writes (IBM extensions over NEC-selected ones), and a choice that would not decode
        // back to the same code point is refused.
        auto learn = [&](std::uint16_t codePoint) {
            if (codePoint == kNone || encode[codePoint] != kNone) {
                return;
            }
            const UChar unit = codePoint;
            char bytes[4];
            UErrorCode error = U_ZERO_ERROR;
            ucnv_resetFromUnicode(cnv);
            const int length = ucnv_fromUChars(cnv, bytes, 4, &unit, 1, &error);
            if (U_FAILURE(error) || length < 1 || length > 2) {
                return;
            }
            const auto b0 = static_cast<std::uint8_t>(bytes[0]);
            const std::uint16_t coded =
                length == 1
                    ? b0
                    : static_cast<std::uint16_t>(b0 << 8 | static_cast<std::uint8_t>(bytes[1]));
            const std::uint16_t back = length == 1 ? decoding.single[b0] : decoding.pair[coded];
            if (back == codePoint) {
                encode[codePoint] = coded;
            }
        };
        for (std::uint16_t c = 0; c < 0x80; ++c) {
            encode[c] = c;
        }
        for (std::uint16_t codePoint : decoding.single) {
            learn(codePoint);
        }
        for (std::uint16_t codePoint : decoding.pair) {
            learn(codePoint);
        }
        for (std::uint16_t b = 0x80; b < 0x100; ++b) {
            if (encode[kStrayByteBase + b] != kNone) {
                throw std::runtime_error("ICU's windows-31j decodes to the stray byte range");
            }
            encode[kStrayByteBase + b] = b;
        }
    }
};

const DecodeTables& Decoding() {
    static const DecodeTables tables;
    return tables;
}

const EncodeTable& Encoding() {
    static const EncodeTable table(Decoding());
    return table;
}

char* PutUtf8(char* out, char32_t codePoint) {
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(out, length, codePoint);
    return out + length;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    char buffer[U8_MAX_LENGTH];
    out.append(buffer, static_cast<std::size_t>(PutUtf8(buffer, codePoint) - buffer));
}

// The UTF-8 of the character that starts at bytes[i], a byte from 80h on, packed as in
// DecodeTables; i moves past it.
std::uint32_t NonAsciiAt(const DecodeTables& tables, std::string_view bytes, std::size_t& i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (tables.lead[b] && i + 1 < bytes.size()) {
        const std::uint32_t packed =
            tables.pairUtf8[b << 8 | static_cast<std::uint8_t>(bytes[i + 1])];
        if (packed != 0) {
            i += 2;
            return packed;
        }
    }
    ++i;
    return tables.singleUtf8[b];
}

} // namespace

std::string_view DecodeCp932(std::string_view bytes, std::string& buffer) {
    bool otherForms = false;
    return DecodeCp932(bytes, buffer, otherForms);
}

std::string_view DecodeCp932(std::string_view bytes, std::string& buffer, bool& otherForms) {
    // Every byte gives at most three UTF-8 bytes, and a character is put as four. The buffer
    // only grows, so that decoding one string after another neither allocates nor clears room
    // again.
    if (buffer.size() < 3 * bytes.size() + 1) {
        buffer.resize(3 * bytes.size() + 1);
    }
    // Runs of ASCII, as in file names and mixed titles, go eight bytes at a time.
    const DecodeTables& tables = Decoding();
    char* end = buffer.data();
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<std::uint8_t>(bytes[i]) >= 0x80) {
            const std::uint32_t packed = NonAsciiAt(tables, bytes, i);
            std::memcpy(end, &packed, 4);
            end += (packed & kPackedLength) >> 24;
            seen |= packed;
            continue;
        }
        std::uint64_t word;
        if (i + 8 <= bytes.size() &&
            (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
            std::memcpy(end, &word, 8);
            end += 8;
            i += 8;
        } else {
            *end++ = bytes[i++];
        }
    }
    otherForms = (seen & kOtherForm) != 0;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

std::string Cp932ToUtf8(std::string_view bytes) {
    std::string buffer;
    return std::string(Cp932ToUtf8(bytes, buffer));
}

bool AppendCp932(std::string_view text, std::string& out) {
    if (IsAsciiText(text)) {
        out.append(text);
        return true;
    }
    const DecodeTables& decoding = Decoding();
    const EncodeTable& encoding = Encoding();
    // CP932 never needs more bytes than UTF-8 for the same text.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* end = out.data() + start;
    const auto* units = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    bool strayLead = false;
    for (std::int32_t i = 0; i < length;) {
        UChar32 codePoint = 0;
        U8_NEXT(units, i, length, codePoint);
        if (codePoint < 0 || codePoint > 0xFFFF || encoding.encode[codePoint] == kNone) {
            out.resize(start);
            return false;
        }
        const std::uint16_t coded = encoding.encode[codePoint];
        if (coded > 0xFF) {
            *end++ = static_cast<char>(coded >> 8);
        }
        *end++ = static_cast<char>(coded & 0xFF);
        strayLead = strayLead || (coded <= 0xFF && decoding.lead[coded]);
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    // A stray lead byte may pair with the byte after it when read again; such text is held only
    // if it reads back as it is.
    if (strayLead && Cp932ToUtf8(std::string_view(out).substr(start)) != text) {
        out.resize(start);
        return false;
    }
    return true;
}

std::optional<std::string> Utf8ToCp932(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    if (!AppendCp932(text, out)) {
        return std::nullopt;
    }
    return out;
}

bool FitsCp932(std::string_view text) {
    return Utf8ToCp932(text).has_value();
}

std::string Utf16LeToUtf8(std::span<const std::uint8_t> units) {
    std::string out;
    const std::size_t count = units.size() / 2;
    out.reserve(count);
    auto unitAt = [&](std::size_t i) -> char16_t {
        return static_cast<char16_t>(units[2 * i] | units[2 * i + 1] << 8);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = unitAt(i);
        char32_t codePoint = unit;
        if (U16_IS_LEAD(unit) && i + 1 < count && U16_IS_TRAIL(unitAt(i + 1))) {
            codePoint = U16_GET_SUPPLEMENTARY(unit, unitAt(i + 1));
            ++i;
        } else if (U16_IS_SURROGATE(unit)) {
            codePoint = kReplacement;
        }
        AppendUtf8(out, codePoint);
    }
    return out;
}

} // namespace velmo
