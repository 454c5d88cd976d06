// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_name_index.h"

#include "component.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmo {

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

std::size_t ComponentNameIndex::HashOf(const TComponent& component) {
    return Hash(component.Name());
}

void ComponentNameIndex::Insert(TComponent* component) {
    EnterDeferred();
    table_.Add(HashOf(*component), component, HashOf);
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
    return table_.AddUnlessFound(
        hash, component,
        [nameOf](const TComponent* other) { return SameTextAscii(other->Name(), nameOf()); },
        HashOf);
}

void ComponentNameIndex::Erase(const TComponent* component, std::string_view name) {
    EnterDeferred();
    table_.Erase(Hash(name), component);
}

TComponent* ComponentNameIndex::Find(std::string_view name) const {
    EnterDeferredForLookup();
    if (name.empty()) {
        return nullptr;
    }
    return table_.Find(Hash(name), [name](const TComponent* component) {
        return SameTextAscii(component->Name(), name);
    });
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
    table_.Reserve(noted.size(), HashOf);
    const std::size_t capacity = table_.Capacity();
    int shift = 0;
    while (((capacity - 1) >> shift) >= 0x10000) {
        ++shift;
    }
    auto bucketOf = [&](const Noted& each) {
        return MarkedTable<TComponent>::SlotFor(each.hash, capacity) >> shift;
    };
    std::vector<std::uint32_t> firstOfBucket(((capacity - 1) >> shift) + 2, 0);
    for (const Noted& each : noted) {
        ++firstOfBucket[bucketOf(each) + 1];
    }
    for (std::size_t bucket = 1; bucket < firstOfBucket.size(); ++bucket) {
        firstOfBucket[bucket] += firstOfBucket[bucket - 1];
    }
    std::vector<std::uint32_t> order(noted.size());
    for (std::size_t i = 0; i < noted.size(); ++i) {
        order[firstOfBucket[bucketOf(noted[i])]++] = static_cast<std::uint32_t>(i);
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
