// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_file_index.h"

#include "library/database_container.h"
#include "library/library_items.h"
#include "store/data_item.h"
#include "store/vessel.h"

#include <functional>
#include <limits>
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
    // How many records, from the first, are in; all of them once scanned equals recordCount.
    int scanned = 0;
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

bool InStep(const Index& index, const TVessel& source, std::int32_t position) {
    return IsCurrent(index, source) && index.position == position &&
           index.recordCount == source.Items().Count();
}

bool IsComplete(const Index& index) {
    return index.scanned == index.recordCount;
}

bool HoldsName(const TDataItem& record, std::int32_t position, std::string_view fileName) {
    return record.Template() == kRecordTemplate && HasTextValue(record, position) &&
           FirstLine(record, position) == fileName;
}

void Begin(Index& index, TVessel& source, std::int32_t position) {
    index.records.clear();
    index.records.reserve(static_cast<std::size_t>(source.Items().Count()));
    index.generation = DatabaseContainerGeneration();
    index.source = &source;
    index.position = position;
    index.recordCount = source.Items().Count();
    index.scanned = 0;
}

// Takes in up to `limit` more records; true once all are in.
bool Scan(Index& index, TVessel& source, int limit) {
    const TCheckStringItem& root = source.Items();
    const int end =
        index.recordCount - index.scanned > limit ? index.scanned + limit : index.recordCount;
    for (; index.scanned < end; ++index.scanned) {
        auto* record = dynamic_cast<TDataItem*>(root.Children(index.scanned));
        if (record != nullptr && record->Template() == kRecordTemplate &&
            HasTextValue(*record, index.position)) {
            index.records.emplace(NameHash(FirstLine(*record, index.position)), record);
        }
    }
    return IsComplete(index);
}

bool Continue(TVessel& source, std::int32_t position, int limit) {
    Index& index = TheIndex();
    if (!InStep(index, source, position)) {
        Begin(index, source, position);
    }
    return Scan(index, source, limit);
}

} // namespace

void Prepare(TVessel& source, std::int32_t position) {
    Continue(source, position, std::numeric_limits<int>::max());
}

bool PrepareSome(TVessel& source, std::int32_t position, int records) {
    return Continue(source, position, records);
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
    // While the index is being built, the scan reaches the appended record in its turn.
    const bool complete = IsComplete(index);
    index.recordCount = source.Items().Count();
    if (!complete) {
        return;
    }
    ++index.scanned;
    if (HasTextValue(record, index.position)) {
        index.records.emplace(NameHash(FirstLine(record, index.position)), &record);
    }
}

void NoteRemoved(TVessel& source) {
    Index& index = TheIndex();
    if (!IsCurrent(index, source)) {
        return;
    }
    if (!IsComplete(index)) {
        // The records after it moved up, so the scan would pass one over: start again.
        index.source = nullptr;
        return;
    }
    --index.recordCount;
    --index.scanned;
}

} // namespace velmo::midi_file_index
