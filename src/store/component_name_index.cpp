#include "component_name_index.h"

#include "component.h"

#include <algorithm>

namespace velmo {

namespace {

constexpr std::uint8_t kEmpty = 0;
constexpr std::uint8_t kErased = 1;
constexpr std::uint8_t kLive = 0x80;

std::uint8_t ControlOf(std::size_t hash) {
    return kLive | static_cast<std::uint8_t>(hash >> 57);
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
    if ((used_ + 1) * 2 > slots_.size()) {
        Rehash(live_ * 2 >= slots_.size() / 2 ? std::max<std::size_t>(16, slots_.size() * 2)
                                              : slots_.size());
    }
    const std::size_t hash = Hash(component->Name());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (control_[i] == kEmpty || control_[i] == kErased) {
            if (control_[i] == kEmpty) {
                ++used_;
            }
            control_[i] = ControlOf(hash);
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
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(name) & mask; control_[i] != kEmpty; i = (i + 1) & mask) {
        if (slots_[i] == component && control_[i] != kErased) {
            control_[i] = kErased;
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
    const std::size_t hash = Hash(name);
    const std::uint8_t control = ControlOf(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; control_[i] != kEmpty; i = (i + 1) & mask) {
        if (control_[i] == control && SameTextAscii(slots_[i]->Name(), name)) {
            return slots_[i];
        }
    }
    return nullptr;
}

void ComponentNameIndex::Rehash(std::size_t capacity) {
    std::vector<TComponent*> old = std::move(slots_);
    std::vector<std::uint8_t> oldControl = std::move(control_);
    slots_.assign(capacity, nullptr);
    control_.assign(capacity, kEmpty);
    live_ = 0;
    used_ = 0;
    for (std::size_t i = 0; i < old.size(); ++i) {
        if ((oldControl[i] & kLive) != 0) {
            Insert(old[i]);
        }
    }
}

} // namespace velmo
