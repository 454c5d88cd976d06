// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_name_index.h"

#include "component.h"
#include "marked_slot.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmo {

namespace {

using namespace marked_slot;

// At most three quarters of the slots in use: the marks keep long probes cheap.
bool Crowded(std::size_t used, std::size_t capacity) {
    return used * 4 > capacity * 3;
}

} // namespace

// Eight bytes at a time, with the letters A to Z turned to lower case in place: names are hashed
// once for every component read.
std::size_t ComponentNameIndex::Hash(std::string_view name) {
    auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        return hash ^ (hash >> 32);
    };
    std::uint64_t hash = name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        hash = mix(hash, LowerAsciiWord(word));
    }
    if (i < name.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, name.data() + i, name.size() - i);
        hash = mix(hash, LowerAsciiWord(word));
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

void ComponentNameIndex::Insert(TComponent* component) {
    EnterDeferred();
    Place(component, Hash(component->Name()));
}

void ComponentNameIndex::MakeRoom() {
    // A table crowded mostly by erased slots is rebuilt at its size.
    if (Crowded(used_ + 1, slots_.size())) {
        Rehash(live_ * 8 >= slots_.size() * 3 ? std::max<std::size_t>(16, slots_.size() * 2)
                                              : slots_.size());
    }
}

void ComponentNameIndex::Place(TComponent* component, std::size_t hash) {
    MakeRoom();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (!Holds(slots_[i])) {
            Occupy(i, component, hash);
            return;
        }
    }
}

void ComponentNameIndex::Occupy(std::size_t slot, TComponent* component, std::size_t hash) {
    if (slots_[slot] == kEmpty) {
        ++used_;
    }
    slots_[slot] = SlotOf(component, hash);
    ++live_;
}

TComponent* ComponentNameIndex::InsertUnlessTaken(TComponent* component, std::string_view name) {
    if (deferring_) {
        deferred_.push_back({Hash(name), component});
        return nullptr;
    }
    return InsertUnlessTaken(component, Hash(name), [name] { return name; });
}

template <class NameOf>
TComponent* ComponentNameIndex::InsertUnlessTaken(TComponent* component, std::size_t hash,
                                                  NameOf nameOf) {
    MakeRoom();
    const std::uintptr_t mark = MarkOf(hash);
    const std::size_t mask = slots_.size() - 1;
    std::size_t free = slots_.size();
    std::size_t i = hash & mask;
    for (; slots_[i] != kEmpty; i = (i + 1) & mask) {
        if (slots_[i] == kGone) {
            free = std::min(free, i);
        } else if (HasMark(slots_[i], mark) &&
                   SameTextAscii(ObjectIn<TComponent>(slots_[i])->Name(), nameOf())) {
            return ObjectIn<TComponent>(slots_[i]);
        }
    }
    Occupy(free != slots_.size() ? free : i, component, hash);
    return nullptr;
}

void ComponentNameIndex::Erase(const TComponent* component, std::string_view name) {
    EnterDeferred();
    if (slots_.empty()) {
        return;
    }
    const std::size_t hash = Hash(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i] != kEmpty; i = (i + 1) & mask) {
        if (ObjectIn<TComponent>(slots_[i]) == component && slots_[i] != kGone) {
            slots_[i] = kGone;
            --live_;
            return;
        }
    }
}

TComponent* ComponentNameIndex::Find(std::string_view name) const {
    EnterDeferredForLookup();
    if (slots_.empty() || name.empty()) {
        return nullptr;
    }
    const std::size_t hash = Hash(name);
    const std::uintptr_t mark = MarkOf(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i] != kEmpty; i = (i + 1) & mask) {
        if (HasMark(slots_[i], mark) &&
            SameTextAscii(ObjectIn<TComponent>(slots_[i])->Name(), name)) {
            return ObjectIn<TComponent>(slots_[i]);
        }
    }
    return nullptr;
}

void ComponentNameIndex::Rehash(std::size_t capacity) {
    std::vector<Slot> oldSlots = std::move(slots_);
    slots_.assign(capacity, kEmpty);
    live_ = 0;
    used_ = 0;
    // The slots keep too few bits of their hashes to place them again: the names are hashed
    // anew, which reading a database never needs, as it sizes the table first.
    for (const Slot slot : oldSlots) {
        if (Holds(slot)) {
            Place(ObjectIn<TComponent>(slot), Hash(ObjectIn<TComponent>(slot)->Name()));
        }
    }
}

std::optional<ComponentNameIndex::TakenAgain> ComponentNameIndex::IndexDeferred() {
    EnterDeferred();
    return std::exchange(takenAgain_, std::nullopt);
}

void ComponentNameIndex::EnterDeferred() {
    deferring_ = false;
    if (deferred_.empty()) {
        return;
    }
    const TrivialVector<Noted> noted = std::move(deferred_);
    // Room for all at once, then the components in the order of the slots their names hash to,
    // by a stable counting sort on the slot's upper bits: equal names keep the order they were
    // noted in, so the first one is entered and the later ones found taken.
    std::size_t capacity = std::max<std::size_t>(16, slots_.size());
    while (Crowded(used_ + noted.size() + 1, capacity)) {
        capacity *= 2;
    }
    if (capacity != slots_.size()) {
        Rehash(capacity);
    }
    const std::size_t mask = slots_.size() - 1;
    int shift = 0;
    while ((mask >> shift) >= 0x10000) {
        ++shift;
    }
    std::vector<std::uint32_t> firstOfBucket((mask >> shift) + 2, 0);
    for (const Noted& each : noted) {
        ++firstOfBucket[((each.hash & mask) >> shift) + 1];
    }
    for (std::size_t bucket = 1; bucket < firstOfBucket.size(); ++bucket) {
        firstOfBucket[bucket] += firstOfBucket[bucket - 1];
    }
    std::vector<std::uint32_t> order(noted.size());
    for (std::size_t i = 0; i < noted.size(); ++i) {
        order[firstOfBucket[(noted[i].hash & mask) >> shift]++] = static_cast<std::uint32_t>(i);
    }
    std::size_t firstDuplicateAt = noted.size();
    for (const std::uint32_t i : order) {
        TComponent* component = noted[i].component;
        if (InsertUnlessTaken(component, noted[i].hash,
                              [component] { return component->Name(); }) != nullptr) {
            firstDuplicateAt = std::min<std::size_t>(firstDuplicateAt, i);
        }
    }
    if (!takenAgain_ && firstDuplicateAt != noted.size()) {
        TComponent* component = noted[firstDuplicateAt].component;
        takenAgain_ = TakenAgain{component, std::string(component->Name())};
    }
}

} // namespace velmo
