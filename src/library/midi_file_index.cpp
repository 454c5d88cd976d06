// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_file_index.h"

#include "library/database_container.h"
#include "library/library_items.h"
#include "store/data_item.h"
#include "store/vessel.h"

#include <functional>
#include <unordered_map>

namespace velmo::midi_file_index {

namespace {

std::size_t NameHash(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

struct Index {
    std::uint64_t generation = 0;
    const TVessel* source = nullptr;
    std::int32_t position = -1;
    // The number of records the index has seen come and go; another count means it missed some.
    int recordCount = -1;
    // The records by the hash of their file name: no name is copied, and each one found is
    // compared with the record's own. A detached record stays until a lookup drops it.
    std::unordered_multimap<std::size_t, TDataItem*> records;
};

Index& TheIndex() {
    static Index index;
    return index;
}

bool IsCurrent(const Index& index, const TVessel& source) {
    return index.generation == DatabaseContainerGeneration() && index.source == &source;
}

bool HoldsName(const TDataItem& record, std::int32_t position, std::string_view fileName) {
    return record.Template() == kRecordTemplate && HasTextValue(record, position) &&
           FirstLine(record, position) == fileName;
}

void Rebuild(Index& index, TVessel& source, std::int32_t position) {
    index.records.clear();
    index.records.reserve(static_cast<std::size_t>(source.Items().Count()));
    index.generation = DatabaseContainerGeneration();
    index.source = &source;
    index.position = position;
    const TCheckStringItem& root = source.Items();
    index.recordCount = root.Count();
    for (int i = 0; i < root.Count(); ++i) {
        auto* record = dynamic_cast<TDataItem*>(root.Children(i));
        if (record != nullptr && record->Template() == kRecordTemplate &&
            HasTextValue(*record, position)) {
            index.records.emplace(NameHash(FirstLine(*record, position)), record);
        }
    }
}

} // namespace

void Prepare(TVessel& source, std::int32_t position) {
    Index& index = TheIndex();
    if (!IsCurrent(index, source) || index.position != position ||
        index.recordCount != source.Items().Count()) {
        Rebuild(index, source, position);
    }
}

std::int32_t Find(TVessel& source, std::int32_t position, std::string_view fileName) {
    Prepare(source, position);
    Index& index = TheIndex();
    const TCheckStringItem& root = source.Items();
    const TDataItem* first = nullptr;
    int firstPlace = -1;
    auto [candidate, end] = index.records.equal_range(NameHash(fileName));
    while (candidate != end) {
        const TDataItem* record = candidate->second;
        if (record->Parent() != &root || !HoldsName(*record, position, fileName)) {
            // Detached, or another name of the same hash.
            candidate = record->Parent() != &root ? index.records.erase(candidate) : ++candidate;
            continue;
        }
        // Names shared by several records are rare; the first in library order is the one
        // asked for.
        if (first == nullptr) {
            first = record;
        } else {
            if (firstPlace < 0) {
                firstPlace = root.IndexOf(first);
            }
            if (const int place = root.IndexOf(record); place < firstPlace) {
                first = record;
                firstPlace = place;
            }
        }
        ++candidate;
    }
    return first != nullptr ? static_cast<std::int32_t>(first->ID()) : -1;
}

void NoteAdded(TVessel& source, TDataItem& record) {
    Index& index = TheIndex();
    if (!IsCurrent(index, source) || index.recordCount + 1 != source.Items().Count()) {
        index.source = nullptr;
        return;
    }
    index.recordCount = source.Items().Count();
    if (HasTextValue(record, index.position)) {
        index.records.emplace(NameHash(FirstLine(record, index.position)), &record);
    }
}

void NoteRemoved(TVessel& source) {
    Index& index = TheIndex();
    if (IsCurrent(index, source)) {
        --index.recordCount;
    }
}

} // namespace velmo::midi_file_index
