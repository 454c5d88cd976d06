// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/text_case.h"

#include <algorithm>
#include <unicode/ustring.h>

namespace velmo {

namespace {

// Lower-cases UTF-8 text and searches it for a part. ASCII text is lowered directly in the result
// buffer; other text goes through ICU, to UTF-16, lowered there and back to UTF-8, and comes back
// unchanged when a step fails. The search folds no case itself, so a caller that wants case
// ignored lowers both texts first.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr UChar32 kReplacement = 0xFFFD;

} // namespace

const std::string& CaseFolder::Lower(std::string_view text) {
    // Filled first, so that the early returns on an ICU failure answer the text as given.
    result_.assign(text);
    if (IsAscii(text)) {
        for (char& c : result_) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return result_;
    }
    // UTF-16 never needs more units than UTF-8 has bytes.
    utf16_.resize(text.size());
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    // Malformed bytes become U+FFFD here instead of failing the conversion.
    u_strFromUTF8WithSub(utf16_.data(), static_cast<std::int32_t>(utf16_.size()), &length,
                         text.data(), static_cast<std::int32_t>(text.size()), kReplacement, nullptr,
                         &status);
    if (U_FAILURE(status)) {
        return result_;
    }
    // Lower case may lengthen a text; the first call tells by how much when it does not fit.
    lowered_.resize(utf16_.size() + 8);
    // A fixed locale keeps the result independent of the system's: under Turkish rules "I" would
    // become a dotless "ı".
    std::int32_t loweredLength =
        u_strToLower(lowered_.data(), static_cast<std::int32_t>(lowered_.size()), utf16_.data(),
                     length, "ja", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions do nothing when handed a failed status, so it must be reset before the
        // second call.
        status = U_ZERO_ERROR;
        lowered_.resize(static_cast<std::size_t>(loweredLength));
        loweredLength =
            u_strToLower(lowered_.data(), loweredLength, utf16_.data(), length, "ja", &status);
    }
    if (U_FAILURE(status)) {
        return result_;
    }
    // Each UTF-16 unit takes at most three UTF-8 bytes.
    result_.resize(static_cast<std::size_t>(loweredLength) * 3);
    std::int32_t utf8Length = 0;
    u_strToUTF8WithSub(result_.data(), static_cast<std::int32_t>(result_.size()), &utf8Length,
                       lowered_.data(), loweredLength, kReplacement, nullptr, &status);
    // Cuts the reserve to the bytes written: "É" lowers to one unit, reserves three bytes and uses
    // two.
    result_.resize(U_SUCCESS(status) ? static_cast<std::size_t>(utf8Length) : 0);
    if (U_FAILURE(status)) {
        result_.assign(text);
    }
    return result_;
}

std::string LowerCase(std::string_view text) {
    CaseFolder folder;
    return folder.Lower(text);
}

bool ContainsText(std::string_view haystack, std::string_view needle) {
    // find reports an empty needle at position 0, hence the test before it.
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

} // namespace velmo
