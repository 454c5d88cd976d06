// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "component_name_index.h"
#include "trivial_vector.h"

#include <string_view>

namespace velmo {

class TComponent;

// The components an owner has acquired, in acquisition order. A component leaving the list
// leaves an empty slot behind (taken away at once at the end, otherwise at the next positional
// access or once half the slots are empty), so that freeing any number of components costs time
// linear in their number.
class TComponentList {
public:
    void Append(TComponent* component);
    void Remove(TComponent* component);
    int Count() const { return static_cast<int>(slots_.size()) - emptySlots_; }
    TComponent* At(int index) const;
    TComponent* Last() const { return slots_.empty() ? nullptr : slots_.back(); }
    // The position of a component in the list.
    int IndexOf(const TComponent* component) const;

    TComponent* Find(std::string_view name) const {
        return freeingAll_ ? nullptr : names_.Find(name);
    }
    // For a component without a name so far; see ComponentNameIndex.
    TComponent* InsertUnlessTaken(TComponent* component, std::string_view name) {
        return names_.InsertUnlessTaken(component, name, SlotOf(component));
    }
    void Rename(TComponent* component, std::string_view oldName);
    // See ComponentNameIndex::Defer and IndexDeferred.
    void DeferNames();
    std::optional<ComponentNameIndex::TakenAgain> IndexDeferredNames() {
        return names_.IndexDeferred();
    }
    // The owner is being freed: names are no longer looked up, so leaving needs no index work.
    void BeginFreeingAll() { freeingAll_ = true; }

private:
    void Compact() const;
    static std::size_t SlotOf(const TComponent* component);

    mutable TrivialVector<TComponent*> slots_; // null: left
    mutable int emptySlots_ = 0;
    ComponentNameIndex names_{slots_};
    bool freeingAll_ = false;
};

} // namespace velmo
