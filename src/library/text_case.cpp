#include "library/text_case.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace velmo {

namespace {

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string LowerCase(const std::string& text) {
    if (IsAscii(text)) {
        std::string lowered = text;
        for (char& c : lowered) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return lowered;
    }
    std::string lowered;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getJapanese()).toUTF8String(lowered);
    return lowered;
}

bool ContainsText(const std::string& haystack, const std::string& needle) {
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

} // namespace velmo
