// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_item.h"

#include "property_filer.h"
#include "string_list.h"

#include <memory>
#include <utility>

namespace velmo {

TDataItem::TDataItem(TComponent* owner) : TCheckStringItem(owner) {}

TDataItem::~TDataItem() = default;

TDataItemBinaryValues& TDataItem::Binary() {
    if (AsideValues* values = Aside()) {
        return static_cast<TDataItemBinaryValues&>(*values);
    }
    return static_cast<TDataItemBinaryValues&>(SetAside(std::make_unique<TDataItemBinaryValues>()));
}

const TDataItemBinaryValues& TDataItem::BinaryValues() const {
    static const TDataItemBinaryValues none{};
    const AsideValues* values = Aside();
    return values != nullptr ? static_cast<const TDataItemBinaryValues&>(*values) : none;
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
