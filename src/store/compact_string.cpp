// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_string.h"

#include "object_pool.h"
#include "short_copy.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace velmo {

namespace {

// A block starts with the text's length: one byte below 255, else 255 and four bytes.
using Length = std::uint32_t;
constexpr std::uint8_t kLongLength = 255;

std::size_t HeaderSize(std::size_t length) {
    return length < kLongLength ? 1 : 1 + sizeof(Length);
}

// Text of 254 bytes takes a block of 255, text of 255 bytes one of 260.
std::size_t BlockSize(std::size_t length) {
    return HeaderSize(length) + length;
}

} // namespace

template <std::size_t Words> void BasicCompactString<Words>::Assign(std::string_view text) {
    // Built aside first: text may be a view of this very string.
    std::array<std::uintptr_t, Words> words{};
    if (text.size() > std::numeric_limits<Length>::max()) {
        throw std::length_error("text too long");
    }
    if (text.empty()) {
        // all zero
    } else if (text.size() <= kMostInline) {
        // The length sits above the mark in the lowest byte: three bytes of text give (3 << 1) | 1
        // = 7, and View() shifts the 3 back out. The text follows from byte 1.
        words[0] = (text.size() << 1) | kInlineMark;
        CopyShort(text.data(), text.size(), reinterpret_cast<char*>(words.data()) + 1);
    } else {
        auto* block = static_cast<char*>(AllocateText(BlockSize(text.size())));
        if (text.size() < kLongLength) {
            block[0] = static_cast<char>(text.size());
        } else {
            block[0] = static_cast<char>(kLongLength);
            const auto length = static_cast<Length>(text.size());
            std::memcpy(block + 1, &length, sizeof length);
        }
        CopyShort(text.data(), text.size(), block + HeaderSize(text.size()));
        words[0] = reinterpret_cast<std::uintptr_t>(block);
    }
    // The old block goes only after the new text is complete, so a throw above leaves the string
    // as it was.
    Release();
    words_ = words;
}

template <std::size_t Words> void BasicCompactString<Words>::Release() noexcept {
    // A first word of 0 is empty text and an odd one is inline text; neither has a block. The size
    // is worked out from the block's own header, so it must be read before the block is freed.
    if (words_[0] != 0 && (words_[0] & kInlineMark) == 0) {
        FreeText(reinterpret_cast<void*>(words_[0]), BlockSize(HeldText().size()));
    }
}

template <std::size_t Words> std::string_view BasicCompactString<Words>::HeldText() const {
    const auto* block = reinterpret_cast<const char*>(words_[0]);
    // Read as unsigned, since a plain char may be signed and a length such as 200 would turn
    // negative.
    Length length = static_cast<std::uint8_t>(block[0]);
    if (length == kLongLength) {
        // The four bytes start at offset 1, which is not aligned for a Length, hence memcpy.
        std::memcpy(&length, block + 1, sizeof length);
    }
    return {block + HeaderSize(length), length};
}

// Assign, Release and HeldText are defined here and not in the header, so each word count in use
// needs its instantiation here.
template class BasicCompactString<1>;
template class BasicCompactString<2>;

} // namespace velmo
