// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "compact_string.h"
#include "object_pool.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

namespace velmo {

// The lines of a string list in two words, as a record's two text values hold one line each: no
// line, one line held in place as a CompactLine, or a pooled array of them, told apart by the
// first word (an array's address carries CompactLine::kFreeMark). Lines move when the list grows
// or shrinks.
class CompactLines {
public:
    CompactLines() { ::new (static_cast<void*>(storage_)) Array(); }
    CompactLines(const CompactLines&) = delete;
    CompactLines& operator=(const CompactLines&) = delete;
    ~CompactLines() { clear(); }

    std::size_t size() const { return HoldsOne() ? 1 : AsArray().count; }
    bool empty() const { return size() == 0; }
    const CompactLine* data() const { return HoldsOne() ? One() : ArrayLines(); }
    CompactLine* data() { return HoldsOne() ? One() : ArrayLines(); }
    std::span<const CompactLine> Lines() const { return {data(), size()}; }
    CompactLine& operator[](std::size_t index) { return data()[index]; }
    const CompactLine& operator[](std::size_t index) const { return data()[index]; }

    // line may be a view of one of the lines.
    void insert(std::size_t position, std::string_view line);
    void push_back(std::string_view line) { insert(size(), line); }
    void erase(std::size_t position);
    void clear();

private:
    struct Array {
        std::uintptr_t marked = CompactLine::kFreeMark; // the lines' address, marked
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;
    };
    static_assert(sizeof(Array) == sizeof(CompactLine));
    static_assert(kTextAlignment % 4 == 0, "a line's block never has the array's mark");

    std::uintptr_t FirstWord() const {
        std::uintptr_t word;
        std::memcpy(&word, storage_, sizeof word);
        return word;
    }
    bool HoldsOne() const { return (FirstWord() & 3) != CompactLine::kFreeMark; }
    CompactLine* One() const {
        return std::launder(reinterpret_cast<CompactLine*>(const_cast<std::byte*>(storage_)));
    }
    Array& AsArray() const {
        return *std::launder(reinterpret_cast<Array*>(const_cast<std::byte*>(storage_)));
    }
    CompactLine* ArrayLines() const {
        return reinterpret_cast<CompactLine*>(AsArray().marked & ~std::uintptr_t{3});
    }
    // An array with room for at least count lines, holding the present ones.
    void MakeRoom(std::size_t count);

    alignas(CompactLine) std::byte storage_[sizeof(CompactLine)];
};

} // namespace velmo
