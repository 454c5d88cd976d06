#include "collection.h"

#include "store_errors.h"

namespace velmo {

TCollectionItem& TCollection::Entry(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError::IndexOutOfRange(index);
    }
    return *entries_[static_cast<std::size_t>(index)];
}

TCollectionItem& TCollection::AddEntry() {
    // Room for three entries takes no more than the heap's smallest block, and spares a record's
    // usual two text values a reallocation.
    if (entries_.capacity() == 0) {
        entries_.reserve(3);
    }
    return *entries_.emplace_back(CreateEntry());
}

void TCollection::Delete(int index) {
    Entry(index);
    entries_.erase(entries_.begin() + index);
}

void TCollection::Assign(const TCollection& source) {
    if (&source == this) {
        return;
    }
    Clear();
    for (const auto& entry : source.entries_) {
        AddEntry().CopyFrom(entry.get());
    }
}

} // namespace velmo
