// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_list.h"

#include "component.h"
#include "store_errors.h"

namespace velmo {

// Keeps an owner's components in slots and the name index in step with them. Each component
// carries its own slot number, written on append and rewritten by compaction, so leaving needs no
// search. Positional access closes gaps first, after which slot and index agree. Unless the owner
// is freeing everything, names noted for deferred indexing are entered before a slot is emptied.
void TComponentList::Append(TComponent* component) {
    component->ownerSlot_ = static_cast<std::int32_t>(slots_.size());
    slots_.push_back(component);
    if (!component->Name().empty()) {
        names_.Insert(component);
    }
}

void TComponentList::Remove(TComponent* component) {
    if (!freeingAll_ && !component->Name().empty()) {
        names_.Erase(component, component->Name());
    }
    if (!freeingAll_) {
        // The noted components are found by their slots, which are about to change.
        names_.EndDeferral();
    }
    const auto slot = static_cast<std::size_t>(component->ownerSlot_);
    if (!freeingAll_ && names_.ReadingEndsWith(component)) {
        // Gaps are skipped: with slots X, null, Y the mark passes from X to Y, and it becomes null
        // when nothing follows.
        TComponent* next = nullptr;
        for (std::size_t after = slot + 1; after < slots_.size() && next == nullptr; ++after) {
            next = slots_[after];
        }
        names_.SetReadingEndsWith(next);
    }
    component->ownerSlot_ = -1;
    slots_[slot] = nullptr;
    ++emptySlots_;
    // Keeps the last slot occupied, which Last relies on.
    while (!slots_.empty() && slots_.back() == nullptr) {
        slots_.pop_back();
        --emptySlots_;
    }
    // Of 5 slots, 2 empty ones do not trigger this (4 > 5 fails), but 3 do.
    if (emptySlots_ > 0 && static_cast<std::size_t>(emptySlots_) * 2 > slots_.size()) {
        Compact();
    }
}

TComponent* TComponentList::At(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError::IndexOutOfRange(index);
    }
    if (emptySlots_ > 0) {
        Compact();
    }
    return slots_[static_cast<std::size_t>(index)];
}

int TComponentList::IndexOf(const TComponent* component) const {
    if (emptySlots_ > 0) {
        Compact();
    }
    return component->ownerSlot_;
}

void TComponentList::DeferNames() {
    // The noted components are found by their slots, which must not move meanwhile.
    if (emptySlots_ > 0) {
        Compact();
    }
    names_.Defer();
}

std::size_t TComponentList::SlotOf(const TComponent* component) {
    return static_cast<std::size_t>(component->ownerSlot_);
}

// Expects the component to carry its new name already, since Insert hashes Name() while the old
// entry is found through oldName.
void TComponentList::Rename(TComponent* component, std::string_view oldName) {
    if (!oldName.empty()) {
        names_.Erase(component, oldName);
    }
    if (!component->Name().empty()) {
        names_.Insert(component);
    }
}

void TComponentList::Compact() const {
    std::size_t kept = 0;
    for (TComponent* component : slots_) {
        if (component != nullptr) {
            component->ownerSlot_ = static_cast<std::int32_t>(kept);
            // kept never passes the slot being read, so nothing unread is overwritten: A, null, C
            // becomes A, C, with C now in slot 1.
            slots_[kept++] = component;
        }
    }
    slots_.truncate(kept);
    emptySlots_ = 0;
}

} // namespace velmo
