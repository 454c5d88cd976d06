// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/records_left_out.h"

#include "library/library_items.h"
#include "library/midi_records.h"
#include "store/vessel.h"

#include <unordered_set>

namespace velmo {

RecordsLeftOut::RecordsLeftOut(Library& library, const std::vector<std::int32_t>& records) {
    TVessel* source = records.empty() ? nullptr : GetSourceVessel(library);
    if (source == nullptr) {
        return;
    }
    root_ = &source->Items();
    const std::unordered_set<std::int32_t> ids(records.begin(), records.end());
    for (int i = 0; i < root_->Count(); ++i) {
        TCheckStringItem* record = root_->Children(i);
        if (ids.contains(ItemID(*record))) {
            taken_.emplace_back(i, record);
        }
    }
    // From the last, so that the places before stay as noted.
    for (auto taken = taken_.rbegin(); taken != taken_.rend(); ++taken) {
        root_->Delete(taken->first);
    }
}

RecordsLeftOut::~RecordsLeftOut() {
    for (const auto& [place, record] : taken_) {
        root_->Insert(place, record);
    }
}

} // namespace velmo
