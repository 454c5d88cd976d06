// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "object_pool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace velmo {

// An owned, ordered list of objects in two words, as a record has two text values and an album
// entry none: up to two pointers held in place, more in a pooled array whose address carries a
// mark in bit 1, which the objects' own addresses never have. The objects never move.
template <class T> class OwnedPointers {
    static_assert(alignof(T) >= 4, "bit 1 of an object's address marks the array");

public:
    OwnedPointers() = default;
    OwnedPointers(const OwnedPointers&) = delete;
    OwnedPointers& operator=(const OwnedPointers&) = delete;
    ~OwnedPointers() { clear(); }

    std::size_t size() const {
        if (InArray()) {
            return static_cast<std::uint32_t>(Word(1));
        }
        return (slots_[0] != nullptr ? 1 : 0) + (slots_[1] != nullptr ? 1 : 0);
    }
    bool empty() const { return size() == 0; }
    T* const* begin() const { return InArray() ? Array() : slots_.data(); }
    T* const* end() const { return begin() + size(); }
    T* operator[](std::size_t index) const { return begin()[index]; }

    T& push_back(std::unique_ptr<T> object) {
        const std::size_t count = size();
        if (!InArray() && count < 2) {
            slots_[count] = object.release();
            return *slots_[count];
        }
        MakeRoom(count + 1);
        Array()[count] = object.release();
        SetWord(1, Word(1) + 1);
        return *Array()[count];
    }
    // Frees the object at position.
    void erase(std::size_t position) {
        std::unique_ptr<T> erased((*this)[position]);
        if (InArray()) {
            std::copy(Array() + position + 1, Array() + size(), Array() + position);
            SetWord(1, Word(1) - 1);
        } else {
            if (position == 0) {
                slots_[0] = slots_[1];
            }
            slots_[1] = nullptr;
        }
    }
    void clear() {
        for (T* object : *this) {
            delete object;
        }
        if (InArray()) {
            FreePooled(Array(), Capacity() * sizeof(T*));
        }
        slots_ = {};
    }

private:
    static constexpr std::uintptr_t kArrayMark = 2;

    // In the array form the slots hold the array's marked address, and the count with the
    // capacity in the upper half.
    std::uintptr_t Word(std::size_t slot) const {
        return reinterpret_cast<std::uintptr_t>(slots_[slot]);
    }
    void SetWord(std::size_t slot, std::uintptr_t word) {
        slots_[slot] = reinterpret_cast<T*>(word);
    }
    bool InArray() const { return (Word(0) & kArrayMark) != 0; }
    T** Array() const { return reinterpret_cast<T**>(Word(0) & ~kArrayMark); }
    std::size_t Capacity() const { return static_cast<std::size_t>(Word(1) >> 32); }

    // An array with room for count objects, holding the present ones.
    void MakeRoom(std::size_t count) {
        const std::size_t capacity = InArray() ? Capacity() : 2;
        if (InArray() && count <= capacity) {
            return;
        }
        if (count > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("too many entries");
        }
        const std::size_t grown = std::max<std::size_t>({4, count, capacity * 2});
        auto** objects = static_cast<T**>(AllocatePooled(grown * sizeof(T*)));
        const std::size_t present = size();
        std::copy(begin(), end(), objects);
        if (InArray()) {
            FreePooled(Array(), capacity * sizeof(T*));
        }
        SetWord(0, reinterpret_cast<std::uintptr_t>(objects) | kArrayMark);
        SetWord(1, present | (static_cast<std::uintptr_t>(grown) << 32));
    }

    std::array<T*, 2> slots_{};
};

} // namespace velmo
