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
    return sizeof(Length) + length;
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
        words[0] = (text.size() << 1) | kInlineMark;
        CopyShort(text.data(), text.size(), reinterpret_cast<char*>(words.data()) + 1);
    } else {
        auto* block = static_cast<char*>(AllocatePooled(BlockSize(text.size())));
        const auto length = static_cast<Length>(text.size());
        std::memcpy(block, &length, sizeof length);
        CopyShort(text.data(), text.size(), block + sizeof length);
        words[0] = reinterpret_cast<std::uintptr_t>(block);
    }
    Release();
    words_ = words;
}

template <std::size_t Words> void BasicCompactString<Words>::Release() noexcept {
    if (words_[0] != 0 && (words_[0] & kInlineMark) == 0) {
        FreePooled(reinterpret_cast<void*>(words_[0]), BlockSize(HeldText().size()));
    }
}

template <std::size_t Words> std::string_view BasicCompactString<Words>::HeldText() const {
    const auto* block = reinterpret_cast<const char*>(words_[0]);
    Length length;
    std::memcpy(&length, block, sizeof length);
    return {block + sizeof length, length};
}

template class BasicCompactString<1>;
template class BasicCompactString<2>;

} // namespace velmo
