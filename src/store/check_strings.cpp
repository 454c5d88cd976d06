#include "check_strings.h"

#include "property_filer.h"

namespace velmo {

TCheckStrings::TCheckStrings(TComponent* owner)
    : TComponent(owner), items_(new TCheckStringItem(this)) {
    items_->ownerStrings_ = this;
}

TCheckStrings::~TCheckStrings() {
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
