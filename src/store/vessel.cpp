// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vessel.h"

#include "data_item.h"
#include "property_filer.h"

#include <string>

namespace velmo {

// Numbers and names items from a counter that is filed along with the base class's properties, so
// numbering continues from the stored value after loading.
TVessel::TVessel(TComponent* owner) : TCheckStrings(owner) {}

void TVessel::AddItem(TDataItem* item) {
    Items().Add(item);
    // Raised before use: with the counter at 0, a vessel named V gives its first item ID 1 and the
    // name V_1.
    ++publishedID_;
    item->SetID(static_cast<std::uint32_t>(publishedID_));
    item->SetName(std::string(Name()) + "_" + std::to_string(publishedID_));
}

void TVessel::DefineExtraProperties(TPropertyFiler& filer) {
    TCheckStrings::DefineExtraProperties(filer);
    filer.DefinedInteger(
        "PublishedID", publishedID_, [this](std::int32_t id) { publishedID_ = id; }, true);
}

} // namespace velmo
