#include "component_name_index.h"

#include "component.h"

#include <algorithm>
#include <cstring>

namespace velmo {

namespace {

constexpr std::uint32_t kEmpty = 0;
constexpr std::uint32_t kErased = 1;
constexpr std::uint32_t kLive = 0x80000000u; // capacities stay below it, so marks give slots

std::uint32_t MarkOf(std::size_t hash) {
    return kLive | static_cast<std::uint32_t>(hash);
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
    Place(component, MarkOf(Hash(component->Name())));
}

void ComponentNameIndex::MakeRoom() {
    // At most three quarters of the slots in use: the marks keep long probes cheap. A table
    // crowded mostly by erased slots is rebuilt at its size.
    if ((used_ + 1) * 4 > slots_.size() * 3) {
        Rehash(live_ * 8 >= slots_.size() * 3 ? std::max<std::size_t>(16, slots_.size() * 2)
                                              : slots_.size());
    }
}

void ComponentNameIndex::Place(TComponent* component, std::uint32_t mark) {
    MakeRoom();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mark & mask;; i = (i + 1) & mask) {
        if (slots_[i].mark == kEmpty || slots_[i].mark == kErased) {
            Occupy(i, component, mark);
            return;
        }
    }
}

void ComponentNameIndex::Occupy(std::size_t slot, TComponent* component, std::uint32_t mark) {
    if (slots_[slot].mark == kEmpty) {
        ++used_;
    }
    slots_[slot] = {mark, component};
    ++live_;
}

TComponent* ComponentNameIndex::InsertUnlessTaken(TComponent* component, std::string_view name) {
    MakeRoom();
    const std::uint32_t mark = MarkOf(Hash(name));
    const std::size_t mask = slots_.size() - 1;
    std::size_t free = slots_.size();
    std::size_t i = mark & mask;
    for (; slots_[i].mark != kEmpty; i = (i + 1) & mask) {
        if (slots_[i].mark == kErased) {
            free = std::min(free, i);
        } else if (slots_[i].mark == mark && SameTextAscii(slots_[i].component->Name(), name)) {
            return slots_[i].component;
        }
    }
    Occupy(free != slots_.size() ? free : i, component, mark);
    return nullptr;
}

void ComponentNameIndex::Erase(const TComponent* component, std::string_view name) {
    if (slots_.empty()) {
        return;
    }
    const std::uint32_t mark = MarkOf(Hash(name));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mark & mask; slots_[i].mark != kEmpty; i = (i + 1) & mask) {
        if (slots_[i].mark == mark && slots_[i].component == component) {
            slots_[i] = {kErased, nullptr};
            --live_;
            return;
        }
    }
}

TComponent* ComponentNameIndex::Find(std::string_view name) const {
    if (slots_.empty() || name.empty()) {
        return nullptr;
    }
    const std::uint32_t mark = MarkOf(Hash(name));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mark & mask; slots_[i].mark != kEmpty; i = (i + 1) & mask) {
        if (slots_[i].mark == mark && SameTextAscii(slots_[i].component->Name(), name)) {
            return slots_[i].component;
        }
    }
    return nullptr;
}

void ComponentNameIndex::Prefetch(std::string_view name) const {
    if (slots_.empty() || name.empty()) {
        return;
    }
    const std::size_t slot = MarkOf(Hash(name)) & (slots_.size() - 1);
    __builtin_prefetch(&slots_[slot]);
}

void ComponentNameIndex::Rehash(std::size_t capacity) {
    std::vector<Slot> oldSlots = std::move(slots_);
    slots_.assign(capacity, Slot{kEmpty, nullptr});
    live_ = 0;
    used_ = 0;
    for (const Slot& slot : oldSlots) {
        if ((slot.mark & kLive) != 0) {
            Place(slot.component, slot.mark);
        }
    }
}

} // namespace velmo
