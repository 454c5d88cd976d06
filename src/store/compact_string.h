// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace velmo {

// Text held in Words machine words, for the names, captions and lines a database has by the
// hundred thousand: up to 8 * Words - 1 bytes live in the words themselves, longer text in a
// pooled block that starts with its length, aligned to kTextAlignment. A view of it is valid until
// the text is next changed (or the string moves, for text held in place). Its first word is 0, odd,
// or a block's address, a multiple of 4, so a holder may mark forms of its own with first words of
// 2 modulo 4 (kFreeMark).
template <std::size_t Words> class BasicCompactString {
public:
    BasicCompactString() = default;
    explicit BasicCompactString(std::string_view text) { Assign(text); }
    BasicCompactString(const BasicCompactString& other) { Assign(other.View()); }
    BasicCompactString(BasicCompactString&& other) noexcept
        : words_(std::exchange(other.words_, {})) {}
    BasicCompactString& operator=(const BasicCompactString& other) {
        Assign(other.View());
        return *this;
    }
    BasicCompactString& operator=(BasicCompactString&& other) noexcept {
        if (this != &other) {
            Release();
            words_ = std::exchange(other.words_, {});
        }
        return *this;
    }
    BasicCompactString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    ~BasicCompactString() { Release(); }

    std::string_view View() const {
        if ((words_[0] & kInlineMark) != 0) {
            return {reinterpret_cast<const char*>(words_.data()) + 1, (words_[0] & 0xFF) >> 1};
        }
        return words_[0] == 0 ? std::string_view() : HeldText();
    }
    operator std::string_view() const { return View(); }
    bool empty() const { return words_[0] == 0; }

    static constexpr std::uintptr_t kFreeMark = 2;
    void clear() {
        Release();
        words_ = {};
    }

private:
    // The inline form keeps its length and this mark in the lowest byte; pooled blocks are
    // aligned, so a pointer never has the mark set.
    static constexpr std::uintptr_t kInlineMark = 1;
    static constexpr std::size_t kMostInline = Words * sizeof(std::uintptr_t) - 1;
    static_assert(std::endian::native == std::endian::little, "the inline form needs byte 0 low");
    static_assert(kMostInline < 128, "the inline length shares its byte with the mark");

    void Assign(std::string_view text);
    void Release() noexcept;
    std::string_view HeldText() const;

    std::array<std::uintptr_t, Words> words_{};
};

// One word: names, captions and templates.
using CompactString = BasicCompactString<1>;
// Two words: the lines of text values, which are mostly file names and artists of up to fifteen
// bytes, and which a std::string would keep in four.
using CompactLine = BasicCompactString<2>;

extern template class BasicCompactString<1>;
extern template class BasicCompactString<2>;

} // namespace velmo
