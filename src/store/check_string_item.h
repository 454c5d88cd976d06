// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "component.h"
#include "trivial_vector.h"

#include <memory>
#include <span>
#include <string_view>

namespace velmo {

class TCheckStrings;

// A checkable, captioned tree item with an ordered list of children. Freeing an item frees its
// subtree; detaching (Delete, Remove) does not free.
class TCheckStringItem : public TComponent {
public:
    explicit TCheckStringItem(TComponent* owner);
    ~TCheckStringItem() override;

    std::string_view Caption() const { return caption_.View(); }
    void SetCaption(std::string_view caption) { caption_ = caption; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }

    int Count() const { return children_ ? static_cast<int>(children_->size()) : 0; }
    // Null while the item never had a child; EListError outside 0..Count()-1 afterwards.
    TCheckStringItem* Children(int index) const;
    int IndexOf(const TCheckStringItem* item) const; // -1 when not a child
    int Index() const;                               // -1 without a parent
    // Moves this item within its parent's list, the position clamped to the list.
    void SetIndex(int index);
    TCheckStringItem* Parent() const { return parent_; }
    // The component whose root item this is; null for every other item.
    virtual TCheckStrings* OwnerStrings() const { return nullptr; }

    // Makes item the child at index (0..Count(), else EListError); an item that already has a
    // parent is left where it is.
    void Insert(int index, TCheckStringItem* item);
    void Add(TCheckStringItem* item) { Insert(Count(), item); }
    void Delete(int index); // detaches; out of range does nothing
    void Remove(TCheckStringItem* item);
    // Puts the children in the order given: order[i] is the present index of the child that
    // comes i-th, each index once; EListError when order is no such list. The children keep
    // their parent, so a large list is reordered without touching every child.
    void ReorderChildren(std::span<const int> order);

    std::string_view ClassName() const override { return "TCheckStringItem"; }
    void ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                            const TComponent* root) const override;
    bool HasStreamParent() const override { return true; }
    TComponent* StreamParent() const override;
    void AttachStreamParent(TComponent* value) override;
    TCheckStringItem* StreamChildItems() override { return this; }
    void PlaceStreamChild(TComponent* child, int order) override;
    void ListPublishedProperties(TPropertyFiler& filer) override; // + Caption, Checked

private:
    CompactString caption_;
    std::unique_ptr<TrivialVector<TCheckStringItem*>> children_; // created on the first insertion
    TCheckStringItem* parent_ = nullptr;
    bool checked_ = true; // last, so that a derived class's fields fill the padding after it
};

} // namespace velmo
