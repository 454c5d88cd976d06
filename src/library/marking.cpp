// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/marking.h"

#include "library/library_items.h"
#include "library/midi_records.h"
#include "library/text_case.h"
#include "store/data_item.h"
#include "store/vessel.h"

namespace velmo {

namespace {

template <class Visit> void ForEachChild(TVessel* vessel, Visit visit) {
    if (vessel == nullptr) {
        return;
    }
    TCheckStringItem& root = vessel->Items();
    for (int i = 0; i < root.Count(); ++i) {
        visit(*root.Children(i));
    }
}

// Keeps marked only the marked records whose text contains text, letter case ignored.
template <class RecordText> void FilterRecords(const std::string& text, RecordText recordText) {
    const std::string needle = LowerCase(text);
    CaseFolder folder;
    ForEachChild(GetSourceVessel(), [&](TCheckStringItem& record) {
        if (record.Checked()) {
            record.SetChecked(ContainsText(folder.Lower(recordText(record)), needle));
        }
    });
}

} // namespace

void CheckAllMidi() {
    ForEachChild(GetSourceVessel(), [](TCheckStringItem& record) { record.SetChecked(true); });
}

void UncheckAllMidi() {
    ForEachChild(GetSourceVessel(), [](TCheckStringItem& record) { record.SetChecked(false); });
}

void CheckByRating(bool rating0, bool rating1, bool rating2) {
    const bool chosen[] = {rating0, rating1, rating2};
    ForEachChild(GetSourceVessel(), [&](TCheckStringItem& record) {
        const std::int32_t rating = record.Tag();
        if (rating >= 0 && rating <= 2 && chosen[rating]) {
            record.SetChecked(true);
        }
    });
}

void FilterByArtist(const std::string& text) {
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
    ForEachChild(GetUserVessel(), [recordId](TCheckStringItem& album) {
        album.SetChecked(false);
        for (int e = 0; e < album.Count(); ++e) {
            if (ItemID(*album.Children(e)) == recordId) {
                album.SetChecked(true);
                return;
            }
        }
    });
}

void CheckAllAlbums() {
    ForEachChild(GetUserVessel(), [](TCheckStringItem& album) { album.SetChecked(true); });
}

} // namespace velmo
