// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "check_strings.h"

#include <cstdint>

namespace velmo {

class TDataItem;

// A TCheckStrings that numbers and names the items added to its top level.
class TVessel : public TCheckStrings {
public:
    explicit TVessel(TComponent* owner);

    // The last number issued by AddItem; stored with the vessel.
    std::int32_t PublishedID() const { return publishedID_; }
    void SetPublishedID(std::int32_t id) { publishedID_ = id; }

    // Appends item to the top level (an item that has a parent stays where it is), gives it the
    // next number as ID and the name "<vessel name>_<number>". EComponentError when that name is
    // taken; the item is then attached and numbered but keeps its old name.
    void AddItem(TDataItem* item);

    std::string_view ClassName() const override { return "TVessel"; }
    void DefineExtraProperties(TPropertyFiler& filer) override; // + PublishedID

private:
    std::int32_t publishedID_ = 0;
};

} // namespace velmo
