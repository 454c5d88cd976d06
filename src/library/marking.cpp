// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/marking.h"

#include "library/database_container.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "library/text_case.h"
#include "store/data_item.h"
#include "store/vessel.h"

namespace velmo {

namespace {

// Sets and clears the Checked flag on the direct children of the source vessel (records) and the
// user vessel (albums). Each operation creates one Marks object and has ForEachChild pass it the
// children, so a run over the whole library reports at most one database change. The filters only
// take marks away and the rating choice only adds them, while the other operations decide the mark
// of every child. When the vessel is missing, nothing is visited and no change is noted.
template <class Visit> void ForEachChild(TVessel* vessel, Visit visit) {
    if (vessel == nullptr) {
        return;
    }
    TCheckStringItem& root = vessel->Items();
    for (int i = 0; i < root.Count(); ++i) {
        visit(*root.Children(i));
    }
}

// Sets the marks of one operation and notes once, at its end, whether any mark changed.
class Marks {
public:
    Marks() = default;
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;
    ~Marks() {
        if (changed_) {
            NoteDatabaseChange();
        }
    }
    void Set(TCheckStringItem& item, bool checked) {
        // The old flag has to be compared before SetChecked overwrites it; once true, changed_
        // stays true.
        changed_ = changed_ || item.Checked() != checked;
        item.SetChecked(checked);
    }

private:
    bool changed_ = false;
};

// Keeps marked only the marked records whose text contains text, letter case ignored.
template <class RecordText> void FilterRecords(const std::string& text, RecordText recordText) {
    const std::string needle = LowerCase(text);
    CaseFolder folder;
    Marks marks;
    ForEachChild(GetSourceVessel(), [&](TCheckStringItem& record) {
        // Unmarked records are skipped, so filters add up: artist, then title, leaves only records
        // that match both.
        if (record.Checked()) {
            marks.Set(record, ContainsText(folder.Lower(recordText(record)), needle));
        }
    });
}

} // namespace

void CheckAllMidi() {
    Marks marks;
    ForEachChild(GetSourceVessel(), [&](TCheckStringItem& record) { marks.Set(record, true); });
}

void UncheckAllMidi() {
    Marks marks;
    ForEachChild(GetSourceVessel(), [&](TCheckStringItem& record) { marks.Set(record, false); });
}

void CheckByRating(bool rating0, bool rating1, bool rating2) {
    const bool chosen[] = {rating0, rating1, rating2};
    Marks marks;
    ForEachChild(GetSourceVessel(), [&](TCheckStringItem& record) {
        const std::int32_t rating = record.Tag();
        // The range test comes before the array access, so a tag of 3 or -1 is never used as an
        // index; such a record keeps the mark it has.
        if (rating >= 0 && rating <= 2 && chosen[rating]) {
            marks.Set(record, true);
        }
    });
}

void FilterByArtist(const std::string& text) {
    // Looked up once for the whole run; if the field is unknown, the position is -1 and
    // RecordField gives "" for each record.
    const std::int32_t artist = GetTemplateIndex(kRecordTemplate, kArtistField);
    FilterRecords(text, [artist](const TCheckStringItem& record) -> std::string_view {
        return RecordField(record, artist);
    });
}

void FilterByTitle(const std::string& text) {
    FilterRecords(
        text, [](const TCheckStringItem& record) -> std::string_view { return record.Caption(); });
}

void CheckAlbumsHolding(std::int32_t recordId) {
    Marks marks;
    ForEachChild(GetUserVessel(), [&](TCheckStringItem& album) {
        bool holds = false;
        // Stops at the first match: with entries 4, 7, 9 and record 7, two are examined. An album
        // without entries loses its mark.
        for (int e = 0; e < album.Count() && !holds; ++e) {
            holds = ItemID(*album.Children(e)) == recordId;
        }
        marks.Set(album, holds);
    });
}

void CheckAllAlbums() {
    Marks marks;
    ForEachChild(GetUserVessel(), [&](TCheckStringItem& album) { marks.Set(album, true); });
}

} // namespace velmo
