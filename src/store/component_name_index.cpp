#include "component_name_index.h"

#include "component.h"

namespace velmo {

namespace {

TComponent* Erased() {
    static char marker;
    return reinterpret_cast<TComponent*>(&marker);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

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
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(component->Name()) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == nullptr || slots_[i] == Erased()) {
            if (slots_[i] == nullptr) {
                ++used_;
            }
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
    for (std::size_t i = Hash(name) & mask; slots_[i] != nullptr; i = (i + 1) & mask) {
        if (slots_[i] == component) {
            slots_[i] = Erased();
            --live_;
            return;
        }
    }
}

TComponent* ComponentNameIndex::Find(std::string_view name) const {
    if (slots_.empty() || name.empty()) {
        return nullptr;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(name) & mask; slots_[i] != nullptr; i = (i + 1) & mask) {
        if (slots_[i] != Erased() && SameTextAscii(slots_[i]->Name(), name)) {
            return slots_[i];
        }
    }
    return nullptr;
}

void ComponentNameIndex::Rehash(std::size_t capacity) {
    std::vector<TComponent*> old = std::move(slots_);
    slots_.assign(capacity, nullptr);
    live_ = 0;
    used_ = 0;
    for (TComponent* component : old) {
        if (component != nullptr && component != Erased()) {
            Insert(component);
        }
    }
}

} // namespace velmo
