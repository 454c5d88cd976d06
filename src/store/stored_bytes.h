#pragma once

#include "value_tag.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
    bool TakeShortString(std::string_view& text) {
        if (Left() < 2 || at_[0] != static_cast<std::uint8_t>(ValueTag::String) ||
            Left() - 2 < at_[1]) {
            return false;
        }
        text = {reinterpret_cast<const char*>(at_ + 2), at_[1]};
        at_ += 2 + text.size();
        return true;
    }
    // An 8-, 16- or 32-bit integer value, sign-extended.
    bool TakeInteger(std::int32_t& value) {
        if (at_ == end_) {
            return false;
        }
        switch (static_cast<ValueTag>(*at_)) {
        case ValueTag::Int8:
            if (Left() < 2) {
                return false;
            }
            value = static_cast<std::int8_t>(at_[1]);
            at_ += 2;
            return true;
        case ValueTag::Int16:
            if (Left() < 3) {
                return false;
            }
            value = static_cast<std::int16_t>(at_[1] | at_[2] << 8);
            at_ += 3;
            return true;
        case ValueTag::Int32: {
            if (Left() < 5) {
                return false;
            }
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(at_[1]) |
                                              static_cast<std::uint32_t>(at_[2]) << 8 |
                                              static_cast<std::uint32_t>(at_[3]) << 16 |
                                              static_cast<std::uint32_t>(at_[4]) << 24);
            at_ += 5;
            return true;
        }
        default:
            return false;
        }
    }
    // A boolean value stored as its own tag.
    bool TakeBoolean(bool& value) {
        if (Take(ValueTag::False)) {
            value = false;
            return true;
        }
        if (Take(ValueTag::True)) {
            value = true;
            return true;
        }
        return false;
    }

private:
    std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }

    const std::uint8_t* begin_;
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

} // namespace velmo
