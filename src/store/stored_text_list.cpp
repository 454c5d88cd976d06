#include "stored_text_list.h"

#include "value_tag.h"

#include <cstring>

namespace velmo {

namespace {

// The property names with their length bytes, as stored.
constexpr char kName[] = "\x04Name";
constexpr char kStrings[] = "\x0FStrings.Strings";

constexpr auto kNull = static_cast<std::uint8_t>(ValueTag::Null);
constexpr auto kList = static_cast<std::uint8_t>(ValueTag::List);
constexpr auto kString = static_cast<std::uint8_t>(ValueTag::String);

template <std::size_t N>
bool TakeName(const std::uint8_t*& at, const std::uint8_t* end, const char (&name)[N]) {
    constexpr std::size_t kLength = N - 1;
    if (static_cast<std::size_t>(end - at) < kLength || std::memcmp(at, name, kLength) != 0) {
        return false;
    }
    at += kLength;
    return true;
}

// A string value with a length byte; false unless it lies whole before end.
bool TakeShortString(const std::uint8_t*& at, const std::uint8_t* end, std::string_view& text) {
    if (end - at < 2 || at[0] != kString || end - at - 2 < at[1]) {
        return false;
    }
    text = {reinterpret_cast<const char*>(at + 2), at[1]};
    at += 2 + at[1];
    return true;
}

} // namespace

std::size_t ParseStoredTextList(std::span<const std::uint8_t> bytes, StoredTextList& stored) {
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    stored.name.reset();
    stored.lineCount = 0;
    if (TakeName(at, end, kName)) {
        std::string_view name;
        if (!TakeShortString(at, end, name)) {
            return 0;
        }
        stored.name = name;
    }
    if (!TakeName(at, end, kStrings) || at == end || *at++ != kList) {
        return 0;
    }
    while (at != end && *at != kNull) {
        if (stored.lineCount == StoredTextList::kMostLines ||
            !TakeShortString(at, end, stored.lines[stored.lineCount])) {
            return 0;
        }
        ++stored.lineCount;
    }
    // The end of the lines, then the end of the properties.
    if (end - at < 2 || at[0] != kNull || at[1] != kNull) {
        return 0;
    }
    return static_cast<std::size_t>(at + 2 - bytes.data());
}

} // namespace velmo
