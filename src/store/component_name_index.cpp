// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_name_index.h"

#include "component.h"

#include <array>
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
    // Starting from the length tells apart names that would be equal once the last word is padded
    // with zeros. An 11-byte name gives one full word and one padded from 3 bytes.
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
    // Marks keep only the low bits, so the upper ones are folded into them.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

std::size_t ComponentNameIndex::HashOf(const TComponent& component) {
    return Hash(component.Name());
}

void ComponentNameIndex::Insert(TComponent* component) {
    EnterDeferred();
    table_.Add(HashOf(*component), component, HashOf);
}

TComponent* ComponentNameIndex::InsertUnlessTaken(TComponent* component, std::string_view name,
                                                  std::size_t slot) {
    if (deferring_) {
        if (!deferred_.empty() && deferred_.back().first + deferred_.back().count == slot) {
            ++deferred_.back().count;
        } else {
            deferred_.push_back({static_cast<std::uint32_t>(slot), 1});
        }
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
    // Hands the finding out once and forgets it.
    return std::exchange(takenAgain_, std::nullopt);
}

void ComponentNameIndex::EnterDeferred() {
    deferring_ = false;
    if (deferred_.empty()) {
        return;
    }
    const TrivialVector<NotedRun> runs = std::move(deferred_);
    std::size_t count = 0;
    for (const NotedRun& run : runs) {
        count += run.count;
    }
    // Room for all at once, then the components in the order they were noted: of equal names
    // the first is entered and the later ones found taken. The slots a million names go to lie
    // all over the table, so each is fetched a few components ahead of its probe.
    table_.Reserve(count, HashOf);
    constexpr std::size_t kAhead = 16;
    struct Ahead {
        TComponent* component;
        std::size_t hash;
    };
    std::array<Ahead, kAhead> ahead{};
    std::size_t fetched = 0;
    TComponent* firstTakenAgain = nullptr;
    auto enter = [&](const Ahead& each) {
        const std::string_view name = each.component->Name();
        if (InsertUnlessTaken(each.component, each.hash, [name] { return name; }) != nullptr &&
            firstTakenAgain == nullptr) {
            firstTakenAgain = each.component;
        }
    };
    for (const NotedRun& run : runs) {
        for (std::size_t slot = run.first; slot < run.first + run.count; ++slot) {
            TComponent* component = slots_[slot];
            Ahead& next = ahead[fetched % kAhead];
            if (fetched >= kAhead) {
                enter(next);
            }
            next = {component, HashOf(*component)};
            table_.Prefetch(next.hash);
            ++fetched;
        }
    }
    for (std::size_t i = fetched > kAhead ? fetched - kAhead : 0; i < fetched; ++i) {
        enter(ahead[i % kAhead]);
    }
    if (!takenAgain_ && firstTakenAgain != nullptr) {
        takenAgain_ = TakenAgain{firstTakenAgain, std::string(firstTakenAgain->Name())};
    }
}

} // namespace velmo
