// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/records_left_out.h"

#include "library/library_items.h"
#include "library/midi_records.h"
#include "store/vessel.h"

#include <unordered_set>

namespace velmo {

LeftOutComponents RecordsLeftOut(Library& library, const std::vector<std::int32_t>& records) {
    LeftOutComponents leftOut;
    // With no IDs given, neither the vessel nor its records are looked at.
    TVessel* source = records.empty() ? nullptr : GetSourceVessel(library);
    if (source == nullptr) {
        return leftOut;
    }
    const TCheckStringItem& root = source->Items();
    // A set makes each record cost one lookup however many IDs are given. Repeated IDs fall
    // together, and an ID that matches no top-level record has no effect.
    const std::unordered_set<std::int32_t> ids(records.begin(), records.end());
    for (int i = 0; i < root.Count(); ++i) {
        const TCheckStringItem* record = root.Children(i);
        if (ids.contains(ItemID(*record))) {
            leftOut.insert(record);
        }
    }
    return leftOut;
}

} // namespace velmo
