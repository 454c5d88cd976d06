// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/record_list.h"

#include "library/library_items.h"
#include "library/midi_records.h"
#include "library/read_ahead.h"
#include "library/record_list_view.h"
#include "library/status_bar_view.h"
#include "store/data_item.h"
#include "store/parallel_parts.h"
#include "store/vessel.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

namespace {

// The record's tag serves as the entry's image index, and its ID is what LibraryRecordCaptions
// later looks the caption up by.
void AppendRecord(RecordListView& list, const TCheckStringItem& record) {
    list.AppendEntry(record.Tag(), ItemID(record));
}

// The formats used here pad to a least width and never cut: "%6d" turns 42 into four spaces and
// "42", while a seven-digit number simply makes the text longer. The buffer has ample room for
// either format with any int.
std::string Formatted(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// Marked and total number of a vessel's top-level items.
struct Counts {
    int marked = 0;
    int total = 0;
};

Counts CountItems(const TVessel& vessel) {
    const TCheckStringItem& root = vessel.Items();
    Counts counts;
    counts.total = root.Count();
    for (int i = 0; i < counts.total; ++i) {
        counts.marked += root.Children(i)->Checked() ? 1 : 0;
    }
    return counts;
}

} // namespace

std::string_view LibraryRecordCaptions::RecordCaption(std::int32_t id) const {
    // The ID is looked up afresh at each call, so an entry whose record has since gone shows an
    // empty caption.
    const TDataItem* record = FindSourceItem(library_, id);
    return record != nullptr ? record->Caption() : std::string_view();
}

void RefreshMidiList(Library& library, RecordListView& list) {
    // Clearing comes before the check for a source vessel, so that without one the list ends up
    // empty instead of keeping old entries.
    list.Clear();
    const TVessel* source = GetSourceVessel(library);
    if (source == nullptr) {
        return;
    }
    // Reading the records, in library order and so all over memory once it was ordered, waits
    // mostly for memory: parts side by side gather the marked ones, and the list is filled from
    // those in order.
    struct Gathered {
        std::vector<std::int32_t> images;
        std::vector<std::int32_t> ids;
    };
    const TCheckStringItem& root = source->Items();
    const int count = root.Count();
    const int parts = PartCount(count, 32768, 16);
    // Sized before the parts start, with one element for each, so that a part writes only to its
    // own element and needs no lock.
    std::vector<Gathered> gathered(static_cast<std::size_t>(parts));
    RunInParts(count, parts, [&](int part, int first, int last) {
        Gathered& mine = gathered[static_cast<std::size_t>(part)];
        for (int i = first; i < last; ++i) {
            // The bound is the part's own end: in a part covering 0 to 99, record 83 asks for 99,
            // and from 84 on nothing is asked for.
            if (i + kReadAhead < last) {
                ReadAhead(root.Children(i + kReadAhead));
            }
            if (const TCheckStringItem& record = *root.Children(i); record.Checked()) {
                // Tag and ID are copied out here so that filling the list need not touch the
                // records again.
                mine.images.push_back(record.Tag());
                mine.ids.push_back(ItemID(record));
            }
        }
    });
    // Joining the parts by rising number restores library order, and the list is only ever called
    // from this thread.
    for (const Gathered& part : gathered) {
        for (std::size_t i = 0; i < part.ids.size(); ++i) {
            list.AppendEntry(part.images[i], part.ids[i]);
        }
    }
}

void AppendLastMidi(Library& library, RecordListView& list) {
    const TVessel* source = GetSourceVessel(library);
    // An empty vessel has to be ruled out here, as the index of the last record would be -1.
    if (source == nullptr || source->Items().Count() == 0) {
        return;
    }
    AppendRecord(list, *source->Items().Children(source->Items().Count() - 1));
}

void ShowCounts(Library& library, StatusBarView& statusBar) {
    const TVessel* source = GetSourceVessel(library);
    // Without a source vessel nothing is written at all, so the album panels keep their text too.
    if (source == nullptr) {
        return;
    }
    const Counts records = CountItems(*source);
    statusBar.SetPanelText(6, Formatted("%6d", records.marked));
    statusBar.SetPanelText(7, Formatted("/%5d", records.total));
    // The album counts are written also while the library holds no records.
    const TVessel* albums = GetUserVessel(library);
    if (albums == nullptr) {
        return;
    }
    const Counts albumCounts = CountItems(*albums);
    statusBar.SetPanelText(3, Formatted("%6d", albumCounts.marked));
    statusBar.SetPanelText(4, Formatted("/%5d", albumCounts.total));
}

} // namespace velmo
