// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/marking.h"

#include "library/library.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "library/text_case.h"
#include "store/data_item.h"
#include "store/vessel.h"

namespace velmo {

namespace {

// Sets and clears the marks of records and albums. Each operation makes one Marks, walks the
// direct children of a vessel with ForEachChild and passes its decisions to Marks, whose
// destructor notes at most one change, after the last mark is set. With no vessel the walk visits
// nothing and no change is noted. The filters only take marks away and the choice by rating only
// adds them.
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
    explicit Marks(Library& library) : library_(library) {}
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;
    // Runs also when the walk ends by an exception, so marks changed before it are still noted.
    ~Marks() {
        if (changed_) {
            library_.NoteChange();
        }
    }
    void Set(TCheckStringItem& item, bool checked) {
        // Compared before the mark is set, while the old state is still there; setting a mark to
        // what it was is no change.
        changed_ = changed_ || item.Checked() != checked;
        item.SetChecked(checked);
    }

private:
    Library& library_;
    bool changed_ = false;
};

// Keeps marked only the marked records whose text contains text, letter case ignored.
template <class RecordText>
void FilterRecords(Library& library, const std::string& text, RecordText recordText) {
    // Lowered once for all records; each record's text is lowered too, since both sides must be
    // folded to match.
    const std::string needle = LowerCase(text);
    CaseFolder folder;
    Marks marks(library);
    ForEachChild(GetSourceVessel(library), [&](TCheckStringItem& record) {
        // Unmarked records stay unmarked, so filters narrow one another: by artist and then by
        // title leaves the records that match both.
        if (record.Checked()) {
            marks.Set(record, ContainsText(folder.Lower(recordText(record)), needle));
        }
    });
}

} // namespace

void CheckAllMidi(Library& library) {
    Marks marks(library);
    ForEachChild(GetSourceVessel(library),
                 [&](TCheckStringItem& record) { marks.Set(record, true); });
}

void UncheckAllMidi(Library& library) {
    Marks marks(library);
    ForEachChild(GetSourceVessel(library),
                 [&](TCheckStringItem& record) { marks.Set(record, false); });
}

void CheckByRating(Library& library, bool rating0, bool rating1, bool rating2) {
    const bool chosen[] = {rating0, rating1, rating2};
    Marks marks(library);
    ForEachChild(GetSourceVessel(library), [&](TCheckStringItem& record) {
        const std::int32_t rating = record.Tag();
        // The range check keeps the index inside chosen. With false, true, true, ratings 1 and 2
        // are marked, while a record rated 0 keeps the mark it had.
        if (rating >= 0 && rating <= 2 && chosen[rating]) {
            marks.Set(record, true);
        }
    });
}

void FilterByArtist(Library& library, const std::string& text) {
    // Looked up once for the whole walk. A record without the field gives empty text, so a
    // non-empty search unmarks it.
    const std::int32_t artist = GetTemplateIndex(library, kRecordTemplate, kArtistField);
    FilterRecords(library, text, [artist](const TCheckStringItem& record) -> std::string_view {
        return RecordField(record, artist);
    });
}

void FilterByTitle(Library& library, const std::string& text) {
    FilterRecords(library, text, [](const TCheckStringItem& record) -> std::string_view {
        return record.Caption();
    });
}

void CheckAlbumsHolding(Library& library, std::int32_t recordId) {
    Marks marks(library);
    ForEachChild(GetUserVessel(library), [&](TCheckStringItem& album) {
        bool holds = false;
        for (int e = 0; e < album.Count() && !holds; ++e) {
            // An entry that is not a data item has ID 0, so a recordId of 0 would match it.
            holds = ItemID(*album.Children(e)) == recordId;
        }
        // Set for each album, so one that does not hold the record loses an earlier mark.
        marks.Set(album, holds);
    });
}

void CheckAllAlbums(Library& library) {
    Marks marks(library);
    ForEachChild(GetUserVessel(library), [&](TCheckStringItem& album) { marks.Set(album, true); });
}

} // namespace velmo
