// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_item.h"

#include "property_filer.h"
#include "string_list.h"

#include <memory>
#include <unordered_map>
#include <utility>

namespace velmo {

namespace {

// The binary values of the items that have some, by item. Changed on the store's thread only;
// the writer's threads only look up.
std::unordered_map<const TDataItem*, std::unique_ptr<TDataItemBinaryValues>>& BinaryValuesOf() {
    // Never destroyed: items may still be freed while the program ends.
    static auto* values =
        new std::unordered_map<const TDataItem*, std::unique_ptr<TDataItemBinaryValues>>();
    return *values;
}

} // namespace

TDataItem::TDataItem(TComponent* owner) : TCheckStringItem(owner) {}

TDataItem::~TDataItem() {
    if (hasBinaryValues_) {
        BinaryValuesOf().erase(this);
    }
}

TDataItemBinaryValues& TDataItem::Binary() {
    std::unique_ptr<TDataItemBinaryValues>& values = BinaryValuesOf()[this];
    if (!values) {
        values = std::make_unique<TDataItemBinaryValues>();
        hasBinaryValues_ = true;
    }
    return *values;
}

const TDataItemBinaryValues& TDataItem::BinaryValues() const {
    static const TDataItemBinaryValues none{};
    return hasBinaryValues_ ? *BinaryValuesOf().find(this)->second : none;
}

void TDataItem::AddText(std::string_view name, std::string_view text) {
    TStringList lines;
    lines.SetText(text);
    TextNames().AddNamedValue(name, &lines);
}

void TDataItem::ListPublishedProperties(TPropertyFiler& filer) {
    TCheckStringItem::ListPublishedProperties(filer);
    // The number is unsigned; the file holds its 32 bits as a signed integer.
    filer.IntegerProperty(
        "ID", static_cast<std::int32_t>(id_),
        [this](std::int32_t id) { id_ = static_cast<std::uint32_t>(id); }, true);
    filer.StringProperty(
        "Template", template_.View(),
        [this](std::string_view name) {
            template_ = name;
            return template_.View();
        },
        !template_.empty());
    filer.CollectionProperty("TextList", textList_, [this]() -> TCollection& { return textList_; });
    filer.CollectionProperty("BinaryList", std::as_const(*this).BinaryList(),
                             [this]() -> TCollection& { return BinaryList(); });
}

} // namespace velmo
