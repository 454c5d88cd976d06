// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <utility>

namespace velmo {

// Text held in one machine word, for the names and captions a database has by the hundred
// thousand: up to seven bytes live in the word itself, longer text in a pooled block that starts
// with its length. A view of it is valid until the text is next changed.
class CompactString {
public:
    CompactString() = default;
    explicit CompactString(std::string_view text) { Assign(text); }
    CompactString(const CompactString& other) { Assign(other.View()); }
    CompactString(CompactString&& other) noexcept : word_(std::exchange(other.word_, 0)) {}
    CompactString& operator=(const CompactString& other) {
        Assign(other.View());
        return *this;
    }
    CompactString& operator=(CompactString&& other) noexcept {
        if (this != &other) {
            Release();
            word_ = std::exchange(other.word_, 0);
        }
        return *this;
    }
    CompactString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    ~CompactString() { Release(); }

    std::string_view View() const {
        if ((word_ & kInlineMark) != 0) {
            return {reinterpret_cast<const char*>(&word_) + 1, (word_ & 0xFF) >> 1};
        }
        return word_ == 0 ? std::string_view() : HeldText();
    }
    operator std::string_view() const { return View(); }
    bool empty() const { return word_ == 0; }
    void clear() {
        Release();
        word_ = 0;
    }

private:
    // The inline form keeps its length and this mark in the lowest byte; pooled blocks are
    // aligned, so a pointer never has the mark set.
    static constexpr std::uintptr_t kInlineMark = 1;
    static constexpr std::size_t kMostInline = sizeof(std::uintptr_t) - 1;
    static_assert(std::endian::native == std::endian::little, "the inline form needs byte 0 low");

    void Assign(std::string_view text);
    void Release() noexcept;
    std::string_view HeldText() const;

    std::uintptr_t word_ = 0;
};

} // namespace velmo
