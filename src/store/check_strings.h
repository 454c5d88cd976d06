// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "check_string_item.h"
#include "component.h"

namespace velmo {

// A component owning one root item, whose children are the top level of its tree.
class TCheckStrings : public TComponent {
public:
    explicit TCheckStrings(TComponent* owner);
    ~TCheckStrings() override; // frees the whole tree

    TCheckStringItem& Items() const { return *items_; }

    std::string_view ClassName() const override { return "TCheckStrings"; }
    void ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                            const TComponent* root) const override;
    void PlaceStreamChild(TComponent* child, int order) override;
    TCheckStringItem* StreamChildItems() override { return items_; }
    void ListPublishedProperties(TPropertyFiler& filer) override; // + Items (read only)

private:
    TCheckStringItem* items_; // component-owned by this
};

} // namespace velmo
