// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "owned_pointers.h"
#include "persistent.h"

#include <memory>
#include <string_view>

namespace velmo {

// One entry of a TCollection; entries are owned by their collection and never move.
class TCollectionItem : public TPersistent {
public:
    // Copies name and contents of source; null empties this entry.
    virtual void CopyFrom(const TCollectionItem* source) = 0;
    // Names the entry in read errors, as unnamed components are named by their class.
    virtual std::string_view ClassName() const = 0;
};

// An owned, ordered list of entries of one class.
class TCollection : public TPersistent {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    TCollectionItem& Entry(int index) const; // EListError outside 0..Count()-1
    TCollectionItem& AddEntry();             // a new, empty entry at the end
    void Delete(int index);                  // frees the entry; EListError out of range
    void Clear() { entries_.clear(); }
    // Clears this collection and appends a copy of each of source's entries.
    void Assign(const TCollection& source);

protected:
    virtual std::unique_ptr<TCollectionItem> CreateEntry() const = 0;

private:
    OwnedPointers<TCollectionItem> entries_;
};

} // namespace velmo
