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

using Length = std::uint32_t;

std::size_t BlockSize(std::size_t length) {
    // The text follows its length directly, with no terminator.
    return sizeof(Length) + length;
}

} // namespace

void CompactString::Assign(std::string_view text) {
    // Built aside first: text may be a view of this very string.
    std::uintptr_t word = 0;
    if (text.size() > std::numeric_limits<Length>::max()) {
        throw std::length_error("text too long");
    }
    // Empty text has to be the zero word, since empty() tests for nothing else.
    if (text.empty()) {
        word = 0;
    } else if (text.size() <= kMostInline) {
        // For "abc" the low byte becomes 3 * 2 + 1 = 7 and the letters fill bytes 1 to 3; View
        // gets the length back as 7 >> 1 = 3.
        word = (text.size() << 1) | kInlineMark;
        CopyShort(text.data(), text.size(), reinterpret_cast<char*>(&word) + 1);
    } else {
        auto* block = static_cast<char*>(AllocatePooled(BlockSize(text.size())));
        const auto length = static_cast<Length>(text.size());
        std::memcpy(block, &length, sizeof length);
        CopyShort(text.data(), text.size(), block + sizeof length);
        word = reinterpret_cast<std::uintptr_t>(block);
    }
    // Text too long has thrown by now, with the old text untouched.
    Release();
    word_ = word;
}

// Leaves word_ as it was, so a caller that goes on using the string must overwrite it. Zero and
// inline words own no block.
void CompactString::Release() noexcept {
    if (word_ != 0 && (word_ & kInlineMark) == 0) {
        // The pool is given the size the block was allocated with, worked out again from the
        // length stored in it.
        FreePooled(reinterpret_cast<void*>(word_), BlockSize(HeldText().size()));
    }
}

std::string_view CompactString::HeldText() const {
    const auto* block = reinterpret_cast<const char*>(word_);
    Length length;
    std::memcpy(&length, block, sizeof length);
    return {block + sizeof length, length};
}

} // namespace velmo
