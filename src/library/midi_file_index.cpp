// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_file_index.h"

#include "library/database_container.h"
#include "library/library_items.h"
#include "store/data_item.h"
#include "store/vessel.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace velmo::midi_file_index {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};

struct Index {
    std::uint64_t generation = 0;
    const TVessel* source = nullptr;
    std::int32_t position = -1;
    // The number of records the index has seen come and go; another count means it missed some.
    int recordCount = -1;
    // Several records may share a file name; a detached one stays until a lookup drops it.
    std::unordered_map<std::string, std::vector<TDataItem*>, NameHash, std::equal_to<>> records;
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
    index.generation = DatabaseContainerGeneration();
    index.source = &source;
    index.position = position;
    const TCheckStringItem& root = source.Items();
    index.recordCount = root.Count();
    for (int i = 0; i < root.Count(); ++i) {
        auto* record = dynamic_cast<TDataItem*>(root.Children(i));
        if (record != nullptr && record->Template() == kRecordTemplate &&
            HasTextValue(*record, position)) {
            index.records[FirstLine(*record, position)].push_back(record);
        }
    }
}

} // namespace

std::int32_t Find(TVessel& source, std::int32_t position, std::string_view fileName) {
    Index& index = TheIndex();
    const TCheckStringItem& root = source.Items();
    if (!IsCurrent(index, source) || index.position != position ||
        index.recordCount != root.Count()) {
        Rebuild(index, source, position);
    }
    const auto found = index.records.find(fileName);
    if (found == index.records.end()) {
        return -1;
    }
    std::vector<TDataItem*>& candidates = found->second;
    std::erase_if(candidates, [&](const TDataItem* record) {
        return record->Parent() != &root || !HoldsName(*record, position, fileName);
    });
    if (candidates.empty()) {
        index.records.erase(found);
        return -1;
    }
    // Names shared by several records are rare; the first in library order is the one asked for.
    const TDataItem* first = candidates.front();
    if (candidates.size() > 1) {
        int firstPlace = root.IndexOf(first);
        for (const TDataItem* record : candidates) {
            if (const int place = root.IndexOf(record); place < firstPlace) {
                first = record;
                firstPlace = place;
            }
        }
    }
    return static_cast<std::int32_t>(first->ID());
}

void NoteAdded(TVessel& source, TDataItem& record) {
    Index& index = TheIndex();
    if (!IsCurrent(index, source) || index.recordCount + 1 != source.Items().Count()) {
        index.source = nullptr;
        return;
    }
    index.recordCount = source.Items().Count();
    if (HasTextValue(record, index.position)) {
        index.records[FirstLine(record, index.position)].push_back(&record);
    }
}

void NoteRemoved(TVessel& source) {
    Index& index = TheIndex();
    if (IsCurrent(index, source)) {
        --index.recordCount;
    }
}

} // namespace velmo::midi_file_index
