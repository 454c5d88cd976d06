#pragma once

#include "value_tag.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace velmo {

// A cursor over a stream's bytes that recognises values in the forms the component writer stores
// them. A take succeeds only when the whole value lies in the bytes; otherwise it answers nothing
// and the cursor stays where it was.
class StoredBytes {
public:
    explicit StoredBytes(std::span<const std::uint8_t> bytes)
        : begin_(bytes.data()), at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    std::size_t Position() const { return static_cast<std::size_t>(at_ - begin_); }
    bool At(ValueTag tag) const { return at_ != end_ && *at_ == static_cast<std::uint8_t>(tag); }

    bool Take(ValueTag tag) {
        if (!At(tag)) {
            return false;
        }
        ++at_;
        return true;
    }
    // A property name with its length byte in front, as in "\x04Name".
    template <std::size_t N> bool TakeName(const char (&name)[N]) {
        constexpr std::size_t kLength = N - 1;
        if (Left() < kLength || std::memcmp(at_, name, kLength) != 0) {
            return false;
        }
        at_ += kLength;
        return true;
    }
    // A string value with a length byte.
    std::optional<std::string_view> TakeShortString() {
        if (Left() < 2 || at_[0] != static_cast<std::uint8_t>(ValueTag::String) ||
            Left() - 2 < at_[1]) {
            return std::nullopt;
        }
        const std::string_view text(reinterpret_cast<const char*>(at_ + 2), at_[1]);
        at_ += 2 + text.size();
        return text;
    }

private:
    std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }

    const std::uint8_t* begin_;
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

} // namespace velmo
