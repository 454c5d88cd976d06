// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_file_index.h"

#include "library/library_items.h"
#include "store/data_item.h"
#include "store/vessel.h"

#include <functional>
#include <limits>

namespace velmo {

namespace {

// Finds records by file name through a table keyed by the name's hash, so a hit counts only once
// the name itself has been compared. Continue starts afresh when InStep fails, and Scan then moves
// scanned_ up to recordCount_, in one go for Prepare and in portions for PrepareSome. Find
// completes the build before it looks. NoteAdded and NoteRemoved carry the counts along with a
// change already made to the source; where they cannot, they clear source_, which makes the next
// InStep fail.
std::size_t NameHash(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

bool HoldsName(const TDataItem& record, std::int32_t position, std::string_view fileName) {
    return record.Template() == kRecordTemplate && HasTextValue(record, position) &&
           FirstLine(record, position) == fileName;
}

} // namespace

std::size_t MidiFileIndex::HashOf(const TDataItem& record) const {
    return NameHash(FirstLine(record, position_));
}

bool MidiFileIndex::InStep(const TVessel& source, std::int32_t position) const {
    return IsCurrent(source) && position_ == position && recordCount_ == source.Items().Count();
}

void MidiFileIndex::Begin(TVessel& source, std::int32_t position) {
    records_.Clear();
    records_.Reserve(static_cast<std::size_t>(source.Items().Count()), Hasher());
    source_ = &source;
    position_ = position;
    recordCount_ = source.Items().Count();
    scanned_ = 0;
}

// Takes in up to `limit` more records; true once all are in.
bool MidiFileIndex::Scan(TVessel& source, int limit) {
    const TCheckStringItem& root = source.Items();
    // Compares by subtraction because Prepare passes the largest int, which would overflow if
    // added to scanned_. With 100 of 250 scanned, a limit of 100 ends at 200 and the largest int
    // ends at 250.
    const int end = recordCount_ - scanned_ > limit ? scanned_ + limit : recordCount_;
    for (; scanned_ < end; ++scanned_) {
        auto* record = dynamic_cast<TDataItem*>(root.Children(scanned_));
        if (record != nullptr && record->Template() == kRecordTemplate &&
            HasTextValue(*record, position_)) {
            // Items left out of the table still advance scanned_, so completeness is a matter of
            // places visited, not of table size.
            records_.Add(HashOf(*record), record, Hasher());
        }
    }
    return IsComplete();
}

bool MidiFileIndex::Continue(TVessel& source, std::int32_t position, int limit) {
    if (!InStep(source, position)) {
        Begin(source, position);
    }
    return Scan(source, limit);
}

void MidiFileIndex::Prepare(TVessel& source, std::int32_t position) {
    Continue(source, position, std::numeric_limits<int>::max());
}

bool MidiFileIndex::PrepareSome(TVessel& source, std::int32_t position, int records) {
    return Continue(source, position, records);
}

std::int32_t MidiFileIndex::Find(TVessel& source, std::int32_t position,
                                 std::string_view fileName) {
    Prepare(source, position);
    const TCheckStringItem& root = source.Items();
    const TDataItem* first = nullptr;
    int firstPlace = -1;
    records_.Visit(NameHash(fileName), [&](TDataItem* record) {
        // Deleting leaves the record in the table, so its parent tells whether it still belongs;
        // returning false drops the entry.
        if (record->Parent() != &root) {
            return false; // detached
        }
        if (!HoldsName(*record, position, fileName)) {
            return true; // another name of a hash alike
        }
        // Names shared by several records are rare; the first in library order is the one
        // asked for.
        if (first == nullptr) {
            first = record;
        } else {
            // Places are looked up only once a second match turns up, so a lone match never needs
            // its own.
            if (firstPlace < 0) {
                firstPlace = root.IndexOf(first);
            }
            if (const int place = root.IndexOf(record); place < firstPlace) {
                first = record;
                firstPlace = place;
            }
        }
        return true;
    });
    return first != nullptr ? static_cast<std::int32_t>(first->ID()) : -1;
}

void MidiFileIndex::NoteAdded(TVessel& source, TDataItem& record) {
    // The record must already be under the root: with 10 recorded, a count of 11 fits, while 12
    // shows another change and gives the index up.
    if (!IsCurrent(source) || recordCount_ + 1 != source.Items().Count()) {
        source_ = nullptr;
        return;
    }
    // While the index is being built, the scan reaches the appended record in its turn.
    const bool complete = IsComplete();
    recordCount_ = source.Items().Count();
    if (!complete) {
        return;
    }
    // Counted even when the record has no file name, or IsComplete would turn false.
    ++scanned_;
    if (HasTextValue(record, position_)) {
        records_.Add(HashOf(record), &record, Hasher());
    }
}

void MidiFileIndex::NoteRemoved(TVessel& source) {
    if (!IsCurrent(source)) {
        return;
    }
    if (!IsComplete()) {
        // The records after it moved up, so the scan would pass one over: start again.
        source_ = nullptr;
        return;
    }
    --recordCount_;
    --scanned_;
}

} // namespace velmo
