// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_items.h"

#include "library/library.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/vessel.h"

namespace velmo {

// Reads IDs and text fields from vessel items and adds new items. ItemID and RecordField take any
// item and check its type at run time, so one that is not a data item gives 0 or empty text
// instead of an error.
std::int32_t ItemID(const TCheckStringItem& item) {
    const auto* data = dynamic_cast<const TDataItem*>(&item);
    return data != nullptr ? static_cast<std::int32_t>(data->ID()) : 0;
}

bool HasTextValue(const TDataItem& item, std::int32_t position) {
    return position >= 0 && position < item.TextNames().EntryCount();
}

std::string_view FirstLine(const TDataItem& item, std::int32_t position) {
    const TStringList& lines = item.TextNames().ValueAt(position);
    return lines.Count() > 0 ? lines.Strings(0) : std::string_view();
}

std::string_view RecordField(const TCheckStringItem& record, std::int32_t position) {
    const auto* data = dynamic_cast<const TDataItem*>(&record);
    // The order matters: the type is checked before the template is read, and the position before
    // FirstLine, which does not check it.
    if (data == nullptr || data->Template() != kRecordTemplate || !HasTextValue(*data, position)) {
        return {};
    }
    return FirstLine(*data, position);
}

TDataItem& AddVesselItem(Library& library, TVessel& vessel) {
    auto* item = new TDataItem(library.Container()); // owned by the container
    try {
        vessel.AddItem(item);
    } catch (...) {
        vessel.Items().Remove(item);
        throw;
    }
    return *item;
}

} // namespace velmo
