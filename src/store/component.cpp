// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component.h"

#include "check_string_item.h"
#include "component_list.h"
#include "property_filer.h"
#include "store_errors.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        owner_->OwnedList().Append(this);
    }
}

TComponent::~TComponent() {
    if (TComponentList* owned = Owned()) {
        owned->BeginFreeingAll();
        // Components that hold a tree go first, each freeing it from its root down. Freed last
        // one first instead, an item would leave its parent's list of children, and once that
        // list is in another order than its items were made in (a sort, a move), each one would
        // search and shift all its siblings.
        std::vector<TComponent*> treeHolders;
        for (int i = 0; i < owned->Count(); ++i) {
            TComponent* component = owned->At(i);
            if (TComponent* tree = component->StreamChildItems();
                tree != nullptr && tree != component) {
                treeHolders.push_back(component);
            }
        }
        for (auto holder = treeHolders.rbegin(); holder != treeHolders.rend(); ++holder) {
            delete *holder;
        }
        // Last one first; a freed component may free others of this owner (its subtree), so
        // the list is asked again each time.
        while (TComponent* last = owned->Last()) {
            delete last;
        }
    }
    if (owner_ != nullptr) {
        owner_->Owned()->Remove(this);
    }
}

TComponent::Extras& TComponent::TakeExtras() {
    if (!extras_) {
        extras_ = std::make_unique<Extras>();
    }
    return *extras_;
}

TComponentList& TComponent::OwnedList() {
    Extras& extras = TakeExtras();
    if (!extras.owned) {
        extras.owned = std::make_unique<TComponentList>();
    }
    return *extras.owned;
}

void TComponent::SetDesignInfo(std::int32_t designInfo) {
    if (designInfo != DesignInfo()) {
        TakeExtras().designInfo = designInfo;
    }
}

AsideValues& TComponent::SetAside(std::unique_ptr<AsideValues> values) {
    return *(TakeExtras().aside = std::move(values));
}

int TComponent::ComponentCount() const {
    const TComponentList* owned = Owned();
    return owned ? owned->Count() : 0;
}

TComponent* TComponent::Components(int index) const {
    const TComponentList* owned = Owned();
    if (!owned) {
        throw EListError::IndexOutOfRange(index);
    }
    return owned->At(index);
}

namespace {

// What a byte may be in a name, looked up rather than tested, as every component read is named.
enum NameByte : std::uint8_t { kNotInNames, kStartsNames, kDigit };

constexpr std::array<NameByte, 256> kNameBytes = [] {
    std::array<NameByte, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            kinds[c] = kStartsNames;
        } else if (c >= '0' && c <= '9') {
            kinds[c] = kDigit;
        }
    }
    return kinds;
}();

NameByte KindOf(char c) {
    return kNameBytes[static_cast<unsigned char>(c)];
}

} // namespace

bool TComponent::IsValidIdentifier(std::string_view name) {
    if (name.empty() || KindOf(name.front()) != kStartsNames) {
        return false;
    }
    for (char c : name) {
        if (KindOf(c) == kNotInNames) {
            return false;
        }
    }
    return true;
}

void TComponent::SetName(std::string_view name) {
    if (name == name_.View()) {
        return;
    }
    if (!name.empty() && !IsValidIdentifier(name)) {
        throw EComponentError::InvalidName(name);
    }
    if (owner_ != nullptr && name_.empty() && !name.empty()) {
        // A first name, as every component read gets: one probe of the owner's index checks it
        // and enters it.
        CompactString taken(name);
        if (owner_->Owned()->InsertUnlessTaken(this, name) != nullptr) {
            throw EComponentError::DuplicateName(name);
        }
        name_ = std::move(taken);
        return;
    }
    if (owner_ != nullptr && !name.empty()) {
        const TComponent* holder = owner_->FindOwnedComponent(name);
        if (holder != nullptr && holder != this) {
            throw EComponentError::DuplicateName(name);
        }
    }
    const CompactString oldName = std::exchange(name_, CompactString(name));
    if (owner_ != nullptr) {
        owner_->Owned()->Rename(this, oldName.View());
    }
}

TComponent* TComponent::FindOwnedComponent(std::string_view name) const {
    const TComponentList* owned = Owned();
    return owned ? owned->Find(name) : nullptr;
}

void TComponent::DeferOwnedNames() {
    OwnedList().DeferNames();
}

void TComponent::IndexOwnedNames() {
    TComponentList* owned = Owned();
    if (!owned) {
        return;
    }
    const auto taken = owned->IndexDeferredNames();
    if (!taken) {
        return;
    }
    // As when a name is checked at once, the reading ends there: the component that took it and
    // the ones acquired after it go.
    if (taken->component != nullptr) {
        const int kept = owned->IndexOf(taken->component);
        while (owned->Count() > kept) {
            delete owned->Last();
        }
    }
    throw EComponentError::DuplicateName(taken->name);
}

void TComponent::ListStreamChildren(FunctionRef<void(const TComponent&)>, const TComponent*) const {
}

void TComponent::AttachStreamParent(TComponent*) {}

void TComponent::PlaceStreamChild(TComponent*, int) {}

void TComponent::ListPublishedProperties(TPropertyFiler& filer) {
    filer.StringProperty(
        "Name", name_.View(),
        [this](std::string_view name) {
            SetName(name);
            return name_.View();
        },
        false);
    filer.IntegerProperty(
        "Tag", tag_, [this](std::int32_t tag) { SetTag(tag); }, tag_ != 0);
}

void TComponent::DefineExtraProperties(TPropertyFiler& filer) {
    // Each half is a 16-bit word; reading keeps the other half.
    const auto designInfo = static_cast<std::uint32_t>(DesignInfo());
    const std::int32_t left = static_cast<std::int32_t>(designInfo & 0xFFFF);
    const std::int32_t top = static_cast<std::int32_t>(designInfo >> 16);
    filer.DefinedInteger(
        "Left", left,
        [this](std::int32_t value) {
            SetDesignInfo(
                static_cast<std::int32_t>((static_cast<std::uint32_t>(DesignInfo()) & 0xFFFF0000u) |
                                          (static_cast<std::uint32_t>(value) & 0xFFFFu)));
        },
        left != 0);
    filer.DefinedInteger(
        "Top", top,
        [this](std::int32_t value) {
            SetDesignInfo(
                static_cast<std::int32_t>((static_cast<std::uint32_t>(DesignInfo()) & 0xFFFFu) |
                                          (static_cast<std::uint32_t>(value) << 16)));
        },
        top != 0);
}

} // namespace velmo
