// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/records_by_hash.h"

#include "store/marked_slot.h"

namespace velmo {

namespace {

using namespace marked_slot;

// At most three quarters of the slots in use.
std::size_t CapacityFor(std::size_t count) {
    // Doubling from 16 keeps the capacity a power of two, which masking with size - 1 relies on.
    // Twelve records still fit in 16 slots (48 against 48); a thirteenth needs 32.
    std::size_t capacity = 16;
    while (count * 4 > capacity * 3) {
        capacity *= 2;
    }
    return capacity;
}

} // namespace

void RecordsByHash::Clear() {
    slots_ = {};
    used_ = 0;
}

void RecordsByHash::Reserve(std::size_t count) {
    if (CapacityFor(count) > slots_.size()) {
        // No hash function is passed, so growing here relies on the table holding no records yet.
        Rehash(CapacityFor(count), {});
    }
}

void RecordsByHash::Add(std::size_t hash, TDataItem* record, const HashOf& hashOf) {
    // Slots of records gone count as used, so some slots always stay empty; the probe in Visit
    // needs one to stop at.
    if (CapacityFor(used_ + 1) > slots_.size()) {
        Rehash(CapacityFor(used_ + 1), hashOf);
    }
    const std::uintptr_t slot = SlotOf(record, hash);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (Holds(slots_[i])) {
        i = (i + 1) & mask;
    }
    // A slot taken over from a record gone is already in used_.
    if (slots_[i] == kEmpty) {
        ++used_;
    }
    slots_[i] = slot;
}

void RecordsByHash::Visit(std::size_t hash, const std::function<bool(TDataItem*)>& keep) {
    if (slots_.empty()) {
        return;
    }
    const std::uintptr_t mark = MarkOf(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i] != kEmpty; i = (i + 1) & mask) {
        if (HasMark(slots_[i], mark) && !keep(ObjectIn<TDataItem>(slots_[i]))) {
            // Marked as gone, not empty: an empty slot would end the probe early and hide records
            // placed further along.
            slots_[i] = kGone;
        }
    }
}

void RecordsByHash::Rehash(std::size_t capacity, const HashOf& hashOf) {
    std::vector<std::uintptr_t> old = std::move(slots_);
    slots_.assign(capacity, kEmpty);
    used_ = 0;
    for (const std::uintptr_t slot : old) {
        if (Holds(slot)) {
            TDataItem* const record = ObjectIn<TDataItem>(slot);
            // The full hash is asked for again, since a slot keeps only part of it. Slots of
            // records gone are not carried over.
            Add(hashOf(*record), record, hashOf);
        }
    }
}

} // namespace velmo
