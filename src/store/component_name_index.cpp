#include "component_name_index.h"

#include "component.h"

#include <algorithm>

namespace velmo {

namespace {

constexpr std::uint32_t kEmpty = 0;
constexpr std::uint32_t kErased = 1;
constexpr std::uint32_t kLive = 0x80000000u; // capacities stay below it, so marks give slots

std::uint32_t MarkOf(std::size_t hash) {
    return kLive | static_cast<std::uint32_t>(hash);
}

} // namespace

std::size_t ComponentNameIndex::Hash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

void ComponentNameIndex::Insert(TComponent* component) {
    Place(component, MarkOf(Hash(component->Name())));
}

void ComponentNameIndex::Place(TComponent* component, std::uint32_t mark) {
    // At most three quarters of the slots in use: the marks keep long probes cheap. A table
    // crowded mostly by erased slots is rebuilt at its size.
    if ((used_ + 1) * 4 > slots_.size() * 3) {
        Rehash(live_ * 8 >= slots_.size() * 3 ? std::max<std::size_t>(16, slots_.size() * 2)
                                              : slots_.size());
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mark & mask;; i = (i + 1) & mask) {
        if (marks_[i] == kEmpty || marks_[i] == kErased) {
            if (marks_[i] == kEmpty) {
                ++used_;
            }
            marks_[i] = mark;
            slots_[i] = component;
            ++live_;
            return;
        }
    }
}

void ComponentNameIndex::Erase(const TComponent* component, std::string_view name) {
    if (slots_.empty()) {
        return;
    }
    const std::uint32_t mark = MarkOf(Hash(name));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mark & mask; marks_[i] != kEmpty; i = (i + 1) & mask) {
        if (marks_[i] == mark && slots_[i] == component) {
            marks_[i] = kErased;
            slots_[i] = nullptr;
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
    for (std::size_t i = mark & mask; marks_[i] != kEmpty; i = (i + 1) & mask) {
        if (marks_[i] == mark && SameTextAscii(slots_[i]->Name(), name)) {
            return slots_[i];
        }
    }
    return nullptr;
}

void ComponentNameIndex::Prefetch(std::string_view name) const {
    if (slots_.empty() || name.empty()) {
        return;
    }
    const std::size_t slot = MarkOf(Hash(name)) & (slots_.size() - 1);
    __builtin_prefetch(&marks_[slot]);
    __builtin_prefetch(&slots_[slot]);
}

void ComponentNameIndex::Rehash(std::size_t capacity) {
    std::vector<TComponent*> oldSlots = std::move(slots_);
    std::vector<std::uint32_t> oldMarks = std::move(marks_);
    slots_.assign(capacity, nullptr);
    marks_.assign(capacity, kEmpty);
    live_ = 0;
    used_ = 0;
    for (std::size_t i = 0; i < oldSlots.size(); ++i) {
        if ((oldMarks[i] & kLive) != 0) {
            Place(oldSlots[i], oldMarks[i]);
        }
    }
}

} // namespace velmo
