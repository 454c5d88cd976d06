// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace velmo {

// One word of a hash table that finds objects by a hash: the object's address with 16 bits of
// its hash in the bits above it that addresses leave free, so that a probe reads the object only
// when the marks match. Empty and gone (a slot whose object left) are odd values no object has.
namespace marked_slot {

static_assert(sizeof(std::uintptr_t) == 8, "a slot keeps its mark above a 48-bit address");

inline constexpr std::uintptr_t kEmpty = 0;
inline constexpr std::uintptr_t kGone = 1;
inline constexpr int kAddressBits = 48;
inline constexpr std::uintptr_t kAddress = (std::uintptr_t{1} << kAddressBits) - 1;

// The hash's top bits: its low ones choose the slot.
inline std::uintptr_t MarkOf(std::size_t hash) {
    return static_cast<std::uintptr_t>(hash) >> kAddressBits << kAddressBits;
}

inline bool Holds(std::uintptr_t slot) {
    return slot != kEmpty && slot != kGone;
}

inline bool HasMark(std::uintptr_t slot, std::uintptr_t mark) {
    return Holds(slot) && (slot & ~kAddress) == mark;
}

template <class T> T* ObjectIn(std::uintptr_t slot) {
    return reinterpret_cast<T*>(slot & kAddress);
}

// std::bad_alloc for an address above those a slot holds.
template <class T> std::uintptr_t SlotOf(T* object, std::size_t hash) {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    if ((address & ~kAddress) != 0) {
        throw std::bad_alloc();
    }
    return MarkOf(hash) | address;
}

} // namespace marked_slot

} // namespace velmo
