// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marked_slot.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmo {

// Objects by a hash, any number under one hash, in one word each (marked_slot.h): open
// addressing probed from the slot the hash's low bits choose, at most three quarters of the
// slots in use, and two thirds once sized for a known number. A node-based map would take some 40
// bytes an object, in a library of a million; a size of a power of two, up to 16 more.
// The table keeps too few bits of each hash to place an object again, so the operations that may
// grow it take hashOf, which gives the hash of an object already in.
template <class T> class MarkedTable {
public:
    void Clear() {
        slots_ = {};
        live_ = 0;
        used_ = 0;
    }
    std::size_t Capacity() const { return slots_.size(); }

    // Room for count more objects without growing.
    template <class HashOf> void Reserve(std::size_t count, HashOf hashOf) {
        if (slots_.empty() || Crowded(used_ + count + 1, slots_.size())) {
            Rehash(std::max<std::size_t>(16, (live_ + count) / 2 * 3 + 2), hashOf);
        }
    }

    template <class HashOf> void Add(std::size_t hash, T* object, HashOf hashOf) {
        MakeRoom(hashOf);
        std::size_t i = SlotFor(hash, slots_.size());
        while (marked_slot::Holds(slots_[i])) {
            i = Next(i);
        }
        Occupy(i, object, hash);
    }

    // The first object under hash, in probe order, that matches (match(object)), if there is
    // one; otherwise adds object under hash and answers null. One probe serves both.
    template <class Match, class HashOf>
    T* AddUnlessFound(std::size_t hash, T* object, Match match, HashOf hashOf) {
        using namespace marked_slot;
        MakeRoom(hashOf);
        const std::uintptr_t mark = MarkOf(hash);
        std::size_t free = slots_.size();
        std::size_t i = SlotFor(hash, slots_.size());
        for (; slots_[i] != kEmpty; i = Next(i)) {
            if (slots_[i] == kGone) {
                free = std::min(free, i);
            } else if (HasMark(slots_[i], mark) && match(ObjectIn<T>(slots_[i]))) {
                return ObjectIn<T>(slots_[i]);
            }
        }
        Occupy(free != slots_.size() ? free : i, object, hash);
        return nullptr;
    }

    // Starts fetching the slot a probe for hash begins at, for a probe soon after.
    void Prefetch(std::size_t hash) const {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[SlotFor(hash, slots_.size())], 1);
        }
    }

    // The first object under hash, in probe order, that matches, or null.
    template <class Match> T* Find(std::size_t hash, Match match) const {
        using namespace marked_slot;
        if (slots_.empty()) {
            return nullptr;
        }
        const std::uintptr_t mark = MarkOf(hash);
        for (std::size_t i = SlotFor(hash, slots_.size()); slots_[i] != kEmpty; i = Next(i)) {
            if (HasMark(slots_[i], mark) && match(ObjectIn<T>(slots_[i]))) {
                return ObjectIn<T>(slots_[i]);
            }
        }
        return nullptr;
    }

    // Calls keep(object) for each object under hash, and perhaps others whose hash is alike in
    // the bits kept (keep tells them apart); those for which it answers false go.
    template <class Keep> void Visit(std::size_t hash, Keep keep) {
        using namespace marked_slot;
        if (slots_.empty()) {
            return;
        }
        const std::uintptr_t mark = MarkOf(hash);
        for (std::size_t i = SlotFor(hash, slots_.size()); slots_[i] != kEmpty; i = Next(i)) {
            if (HasMark(slots_[i], mark) && !keep(ObjectIn<T>(slots_[i]))) {
                slots_[i] = kGone;
                --live_;
            }
        }
    }

    // The slot of object under hash goes, if it is there.
    void Erase(std::size_t hash, const T* object) {
        Visit(hash, [object](const T* each) { return each != object; });
    }

    // The slot hash chooses in a table of capacity slots: the low half of the hash scaled to
    // the capacity, its bits mixed first, as some hashes differ in few of them.
    static std::size_t SlotFor(std::size_t hash, std::size_t capacity) {
        const std::uint64_t mixed = static_cast<std::uint32_t>(hash) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(((mixed >> 32) * capacity) >> 32);
    }

private:
    static bool Crowded(std::size_t used, std::size_t capacity) { return used * 4 > capacity * 3; }

    std::size_t Next(std::size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }

    // A table crowded mostly by gone slots is rebuilt at its size.
    template <class HashOf> void MakeRoom(HashOf hashOf) {
        if (Crowded(used_ + 1, slots_.size())) {
            Rehash(live_ * 8 >= slots_.size() * 3 ? std::max<std::size_t>(16, slots_.size() * 2)
                                                  : slots_.size(),
                   hashOf);
        }
    }

    void Occupy(std::size_t slot, T* object, std::size_t hash) {
        if (slots_[slot] == marked_slot::kEmpty) {
            ++used_;
        }
        slots_[slot] = marked_slot::SlotOf(object, hash);
        ++live_;
    }

    template <class HashOf> void Rehash(std::size_t capacity, HashOf hashOf) {
        std::vector<std::uintptr_t> old = std::move(slots_);
        slots_.assign(capacity, marked_slot::kEmpty);
        live_ = 0;
        used_ = 0;
        for (const std::uintptr_t slot : old) {
            if (marked_slot::Holds(slot)) {
                T* const object = marked_slot::ObjectIn<T>(slot);
                Add(hashOf(*object), object, hashOf);
            }
        }
    }

    std::vector<std::uintptr_t> slots_;
    std::size_t live_ = 0;
    std::size_t used_ = 0; // live and gone slots
};

} // namespace velmo
