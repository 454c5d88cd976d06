// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "compact_string.h"
#include "function_ref.h"
#include "persistent.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace velmo {

class TCheckStringItem;
class TComponentList;

// Values a class derived from the component base keeps aside for the few of its components that
// have them (a data item's binary values), so that the others carry no room for them.
class AsideValues {
public:
    virtual ~AsideValues() = default;
};

// The component base: an owner that frees what it owns, a name unique among the owner's
// components (ASCII letter case ignored), a tag, a design position and the streaming hooks.
class TComponent : public TPersistent {
public:
    // Joins owner's list of owned components at its end; owner may be null.
    explicit TComponent(TComponent* owner);
    // Frees the owned components last one first, then leaves the owner's list.
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const;
    TComponent* Components(int index) const; // EListError outside 0..ComponentCount()-1

    std::string_view Name() const { return name_.View(); }
    // Empty, or ASCII letters, digits and "_" not starting with a digit, unique among the
    // owner's components; EComponentError otherwise, and the name stays as it was.
    void SetName(std::string_view name);

    std::int32_t Tag() const { return tag_; }
    void SetTag(std::int32_t tag) { tag_ = tag; }

    // Low and high 16-bit halves of the design position, kept only for the file.
    std::int32_t DesignInfo() const { return extras_ ? extras_->designInfo : 0; }
    void SetDesignInfo(std::int32_t designInfo);

    // The owned component whose name matches, ASCII letter case ignored; null for "".
    TComponent* FindOwnedComponent(std::string_view name) const;

    // While a stream is read, the names of the components this one comes to own are checked and
    // indexed all at once by IndexOwnedNames, which is much faster for many components; lookups
    // meanwhile answer as ever. A name already taken is reported then, as EComponentError, and
    // the component that took it again goes, with every one acquired after it, as if reading had
    // stopped at it.
    void DeferOwnedNames();
    void IndexOwnedNames();

    virtual std::string_view ClassName() const { return "TComponent"; }

    // Set while the component streaming is reading this component.
    bool IsLoading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

protected:
    // The values kept aside for this component; null while it has none.
    AsideValues* Aside() const { return extras_ ? extras_->aside.get() : nullptr; }
    AsideValues& SetAside(std::unique_ptr<AsideValues> values);

public:
    // Streaming hooks.
    virtual void ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                                    const TComponent* root) const;
    virtual bool HasStreamParent() const { return false; }
    virtual TComponent* StreamParent() const { return nullptr; }
    virtual void AttachStreamParent(TComponent* value);
    // The item that tree items read as this component's children join; null for a component
    // that holds no tree.
    virtual TCheckStringItem* StreamChildItems() { return nullptr; }
    virtual void PlaceStreamChild(TComponent* child, int order);

    void ListPublishedProperties(TPropertyFiler& filer) override; // Name, Tag
    void DefineExtraProperties(TPropertyFiler& filer) override;   // Left, Top

    static bool IsValidIdentifier(std::string_view name);

private:
    friend class TComponentList;

    // What most components never have: the items of a library own nothing and keep no design
    // position, and a word for this stands in for the room they would take in each of them.
    struct Extras {
        std::unique_ptr<TComponentList> owned; // created with the first owned component
        std::int32_t designInfo = 0;
        std::unique_ptr<AsideValues> aside;
    };
    Extras& TakeExtras();
    TComponentList* Owned() const { return extras_ ? extras_->owned.get() : nullptr; }
    TComponentList& OwnedList();

    TComponent* owner_;
    std::unique_ptr<Extras> extras_;
    CompactString name_;
    std::int32_t tag_ = 0;
    std::int32_t ownerSlot_ : 31 = -1; // position in the owner's list, for leaving it in O(1)
    bool loading_ : 1 = false;
};

} // namespace velmo
