// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "integer_value.h"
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
    // These bytes exactly, as stored: a property name with its length byte in front, as in
    // "\004Name", with a value's tag after it, and the like.
    template <std::size_t N> bool TakeExactly(const char (&stored)[N]) {
        constexpr std::size_t kLength = N - 1;
        if (Left() < kLength || std::memcmp(at_, stored, kLength) != 0) {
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
        const std::size_t size = at_ == end_ ? 0 : IntegerValueSize(static_cast<ValueTag>(*at_));
        if (size == 0 || Left() - 1 < size) {
            return false;
        }
        value = IntegerValue(at_ + 1, size);
        at_ += 1 + size;
        return true;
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
