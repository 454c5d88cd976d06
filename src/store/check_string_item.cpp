// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_string_item.h"

#include "check_strings.h"
#include "property_filer.h"
#include "store_errors.h"

#include <algorithm>
#include <vector>

namespace velmo {

// Keeps a tree of items in which each link is held twice, as the child's parent_ and as a slot in
// the parent's children_. Insert and Delete change both sides together, and SetIndex, Remove and
// AttachStreamParent go through them, while ReorderChildren permutes the slots alone. The
// destructor first takes the item out of its parent's list and then frees its subtree. For
// streaming, an item is appended to its parent's list and can then be moved to a given position.
TCheckStringItem::TCheckStringItem(TComponent* owner) : TComponent(owner) {}

TCheckStringItem::~TCheckStringItem() {
    // Leaving the parent's list keeps it from holding a pointer to a freed item. When the parent
    // itself is freeing this item, parent_ is already null and the search is skipped.
    if (parent_ != nullptr) {
        parent_->Remove(this);
    }
    if (children_) {
        // Detach them all first, so that no child searches this list when it is freed.
        const std::unique_ptr<TrivialVector<TCheckStringItem*>> children = std::move(children_);
        for (TCheckStringItem* child : *children) {
            child->parent_ = nullptr;
        }
        // Each delete runs this destructor for the child, so the recursion goes as deep as the
        // tree.
        for (TCheckStringItem* child : *children) {
            delete child;
        }
    }
}

TCheckStringItem* TCheckStringItem::Children(int index) const {
    if (!children_) {
        return nullptr;
    }
    if (index < 0 || index >= Count()) {
        throw EListError::IndexOutOfRange(index);
    }
    return (*children_)[static_cast<std::size_t>(index)];
}

int TCheckStringItem::IndexOf(const TCheckStringItem* item) const {
    if (!children_ || item == nullptr) {
        return -1;
    }
    // From the end: an item that is being freed is most often the last one.
    for (std::size_t i = children_->size(); i-- > 0;) {
        if ((*children_)[i] == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TCheckStringItem::Index() const {
    return parent_ ? parent_->IndexOf(this) : -1;
}

void TCheckStringItem::SetIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    TCheckStringItem* parent = parent_;
    // With three children, 7 becomes 2 and -4 becomes 0. This item is in the list itself, so
    // Count() is at least 1 and the upper bound is not below 0.
    index = std::clamp(index, 0, parent->Count() - 1);
    const int current = Index();
    if (index == current) {
        return;
    }
    // Delete has to come first, as Insert ignores an item that has a parent; it also clears
    // parent_, hence the local copy. The index counts places after the removal: moving A to 2 in A
    // B C leaves B C, then gives B C A.
    parent->Delete(current);
    parent->Insert(index, this);
}

void TCheckStringItem::Insert(int index, TCheckStringItem* item) {
    if (item == nullptr || item->parent_ != nullptr) {
        return;
    }
    if (!children_) {
        children_ = std::make_unique<TrivialVector<TCheckStringItem*>>();
    }
    if (index < 0 || index > Count()) {
        throw EListError::IndexOutOfRange(index);
    }
    children_->insert(static_cast<std::size_t>(index), item);
    item->parent_ = this;
}

void TCheckStringItem::Delete(int index) {
    // Count() is 0 while children_ is null, so this check also guards the dereference below.
    if (index < 0 || index >= Count()) {
        return;
    }
    (*children_)[static_cast<std::size_t>(index)]->parent_ = nullptr;
    children_->erase(static_cast<std::size_t>(index));
}

void TCheckStringItem::ReorderChildren(std::span<const int> order) {
    if (order.size() != static_cast<std::size_t>(Count())) {
        throw EListError::IndexOutOfRange(static_cast<int>(order.size()));
    }
    // The right length, the range check and the ban on repeats together make order a permutation,
    // so no child is lost or listed twice. With three children, {2, 0, 2} throws at the second 2,
    // before anything has moved.
    std::vector<bool> given(order.size(), false);
    for (const int from : order) {
        if (from < 0 || from >= Count() || given[static_cast<std::size_t>(from)]) {
            throw EListError::IndexOutOfRange(from);
        }
        given[static_cast<std::size_t>(from)] = true;
    }
    // Built aside, since writing in place would overwrite slots still to be read. A B C with the
    // order {2, 0, 1} becomes C A B.
    std::vector<TCheckStringItem*> reordered;
    reordered.reserve(order.size());
    for (const int from : order) {
        reordered.push_back((*children_)[static_cast<std::size_t>(from)]);
    }
    std::copy(reordered.begin(), reordered.end(), children_->begin());
}

void TCheckStringItem::Remove(TCheckStringItem* item) {
    const int index = IndexOf(item);
    if (index != -1) {
        Delete(index);
    }
}

void TCheckStringItem::ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                                          const TComponent*) const {
    if (children_) {
        for (const TCheckStringItem* child : *children_) {
            proc(*child);
        }
    }
}

TComponent* TCheckStringItem::StreamParent() const {
    if (parent_ == nullptr) {
        return nullptr;
    }
    // A parent with OwnerStrings() is a root item, so a top-level item answers the TCheckStrings
    // component in its place.
    if (TCheckStrings* strings = parent_->OwnerStrings()) {
        return strings;
    }
    return parent_;
}

void TCheckStringItem::AttachStreamParent(TComponent* value) {
    // Add would ignore an item that still has a parent. With a null value the item simply stays
    // detached.
    if (parent_ != nullptr) {
        parent_->Remove(this);
    }
    // Looked up through a virtual call: a cast per record read would cost more.
    if (TCheckStringItem* items = value != nullptr ? value->StreamChildItems() : nullptr) {
        items->Add(this);
    }
}

void TCheckStringItem::PlaceStreamChild(TComponent* child, int order) {
    auto* item = dynamic_cast<TCheckStringItem*>(child);
    if (item == nullptr) {
        throw EInvalidCast();
    }
    // The item moves within its own parent's list, so it has to be attached before; without a
    // parent SetIndex does nothing.
    item->SetIndex(order);
}

void TCheckStringItem::ListPublishedProperties(TPropertyFiler& filer) {
    TComponent::ListPublishedProperties(filer);
    filer.StringProperty(
        "Caption", caption_.View(),
        [this](std::string_view caption) {
            SetCaption(caption);
            return caption_.View();
        },
        !caption_.empty());
    filer.BooleanProperty(
        "Checked", checked_, [this](bool checked) { SetChecked(checked); }, !checked_);
}

} // namespace velmo
