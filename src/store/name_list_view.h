// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "compact_string.h"
#include "store_errors.h"

#include <string_view>

namespace velmo {

// A string-list view over a collection of named values: string i is entry i's name, object i is
// entry i's contents. The view owns nothing. Derived supplies `static Value& ValueOf(Entry&)`
// and `static void EmptyValue(Entry&)`.
template <class Derived, class Collection, class Entry, class Value> class TNameListView {
public:
    explicit TNameListView(Collection& collection) : collection_(&collection) {}

    int EntryCount() const { return collection_->Count(); }

    std::string_view NameAt(int index) const { return EntryAt(index).Name(); }
    void SetNameAt(int index, std::string_view name) { EntryAt(index).SetName(name); }
    // The entry's contents themselves, not a copy.
    Value& ValueAt(int index) const { return Derived::ValueOf(EntryAt(index)); }

    // Inserts an empty value named name at position. Entries do not move: each entry from the
    // end down to position + 1 takes a copy of its predecessor.
    void Insert(int position, std::string_view name) {
        if (position < 0 || position > EntryCount()) {
            throw EListError::InvalidIndex();
        }
        // name may be one of the entries' own, which the copies below change.
        const CompactString held(name);
        collection_->Add();
        for (int i = EntryCount() - 1; i > position; --i) {
            collection_->Items(i).CopyFrom(&collection_->Items(i - 1));
        }
        Entry& entry = collection_->Items(position);
        entry.SetName(held);
        Derived::EmptyValue(entry);
    }
    int Add(std::string_view name) {
        const int position = EntryCount();
        Insert(position, name);
        return position;
    }
    void Delete(int index) {
        EntryAt(index);
        collection_->Delete(index);
    }
    void ClearAll() { collection_->Clear(); }

    // Clears this view and appends each (name, contents) pair of other.
    void CopyFrom(const Derived& other) {
        if (other.collection_ == collection_) {
            return;
        }
        ClearAll();
        for (int i = 0; i < other.EntryCount(); ++i) {
            static_cast<Derived*>(this)->AddNamedValue(other.NameAt(i), &other.ValueAt(i));
        }
    }

protected:
    Entry& EntryAt(int index) const {
        if (index < 0 || index >= EntryCount()) {
            throw EListError::IndexOutOfRange(index);
        }
        return collection_->Items(index);
    }

private:
    Collection* collection_;
};

} // namespace velmo
