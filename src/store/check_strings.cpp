// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_strings.h"

#include "property_filer.h"

namespace velmo {

namespace {

// The root item, owned by the component whose tree it holds.
class TCheckStringsRoot final : public TCheckStringItem {
public:
    explicit TCheckStringsRoot(TCheckStrings* strings) : TCheckStringItem(strings) {}
    // The cast holds because the constructor takes only a TCheckStrings as owner.
    TCheckStrings* OwnerStrings() const override { return static_cast<TCheckStrings*>(Owner()); }
};

} // namespace

// The root joins this component's list of owned components, so it is held twice: there and in
// items_.
TCheckStrings::TCheckStrings(TComponent* owner)
    : TComponent(owner), items_(new TCheckStringsRoot(this)) {}

TCheckStrings::~TCheckStrings() {
    // Freeing the root takes it out of the owned list, so the base destructor, which runs next and
    // frees what is still listed, does not meet it again.
    delete items_;
}

void TCheckStrings::ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                                       const TComponent* root) const {
    items_->ListStreamChildren(proc, root);
}

void TCheckStrings::PlaceStreamChild(TComponent* child, int order) {
    items_->PlaceStreamChild(child, order);
}

void TCheckStrings::ListPublishedProperties(TPropertyFiler& filer) {
    TComponent::ListPublishedProperties(filer);
    filer.ReadOnlyProperty("Items", *items_);
}

} // namespace velmo
