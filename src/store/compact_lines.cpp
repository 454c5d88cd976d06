// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "compact_lines.h"

#include "object_pool.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace velmo {

// Moves a list between its forms: insert takes an empty list without a block to one line in place,
// and MakeRoom turns that line, or a full array, into a larger pooled array. An array keeps its
// block even when erase takes its last line; clear gives the block back.
void CompactLines::insert(std::size_t position, std::string_view line) {
    CompactLine made(line); // before anything moves: line may be a view of a line
    if (!HoldsOne() && AsArray().capacity == 0) {
        ::new (static_cast<void*>(storage_)) CompactLine(std::move(made));
        return;
    }
    MakeRoom(size() + 1);
    Array& array = AsArray();
    CompactLine* lines = ArrayLines();
    ::new (static_cast<void*>(lines + array.count)) CompactLine(std::move(made));
    // The new line was built behind the last one and is rotated into place: X inserted at 1 turns
    // A B C X into A X B C.
    std::rotate(lines + position, lines + array.count, lines + array.count + 1);
    ++array.count;
}

void CompactLines::erase(std::size_t position) {
    if (HoldsOne()) {
        clear();
        return;
    }
    Array& array = AsArray();
    CompactLine* lines = ArrayLines();
    // Erasing 1 from A B C moves C into B's slot and leaves a moved-from line at the end to
    // destroy.
    std::move(lines + position + 1, lines + array.count, lines + position);
    std::destroy_at(lines + array.count - 1);
    --array.count;
}

void CompactLines::clear() {
    if (HoldsOne()) {
        std::destroy_at(One());
    } else if (const Array& array = AsArray(); array.capacity != 0) {
        std::destroy(ArrayLines(), ArrayLines() + array.count);
        // The size comes from capacity, not count, to match what MakeRoom allocated.
        FreePooled(ArrayLines(), array.capacity * sizeof(CompactLine));
    }
    ::new (static_cast<void*>(storage_)) Array();
}

void CompactLines::MakeRoom(std::size_t count) {
    const std::size_t capacity = HoldsOne() ? 1 : AsArray().capacity;
    // A line held in place is always converted, whatever the count, as insert goes on to use the
    // array form.
    if (!HoldsOne() && count <= capacity) {
        return;
    }
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many lines");
    }
    // Growing one line at a time gives capacities of 2, 4, 8 and so on.
    const std::size_t grown = std::max<std::size_t>({2, count, capacity * 2});
    auto* lines = static_cast<CompactLine*>(AllocatePooled(grown * sizeof(CompactLine)));
    const std::size_t present = size();
    // data() and HoldsOne() still read the old form here, so storage_ may be overwritten only
    // after the lines are moved out and the old block is freed.
    std::uninitialized_move(data(), data() + present, lines);
    std::destroy(data(), data() + present);
    if (!HoldsOne()) {
        FreePooled(ArrayLines(), capacity * sizeof(CompactLine));
    }
    ::new (static_cast<void*>(storage_))
        Array{reinterpret_cast<std::uintptr_t>(lines) | CompactLine::kFreeMark,
              static_cast<std::uint32_t>(present), static_cast<std::uint32_t>(grown)};
}

} // namespace velmo
