// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection.h"

#include "store_errors.h"

namespace velmo {

// Keeps an ordered list whose entries the derived class makes through CreateEntry, so adding and
// assigning work without knowing the entry class.
TCollectionItem& TCollection::Entry(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError::IndexOutOfRange(index);
    }
    return *entries_[static_cast<std::size_t>(index)];
}

TCollectionItem& TCollection::AddEntry() {
    return entries_.push_back(CreateEntry());
}

void TCollection::Delete(int index) {
    // Called for its range check alone, which throws before erase gets a bad index.
    Entry(index);
    entries_.erase(static_cast<std::size_t>(index));
}

void TCollection::Assign(const TCollection& source) {
    // Clearing first would empty the source as well.
    if (&source == this) {
        return;
    }
    Clear();
    for (const TCollectionItem* entry : source.entries_) {
        AddEntry().CopyFrom(entry);
    }
}

} // namespace velmo
