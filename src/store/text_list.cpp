// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_list.h"

#include "property_filer.h"
#include "store_errors.h"

namespace velmo {

// Copies one text entry into another and lists its name and lines for the filer; a null source
// empties the entry, and one of another class throws before either field changes.
void TTextList::CopyFrom(const TCollectionItem* source) {
    if (source == nullptr) {
        name_.clear();
        strings_.Clear();
        return;
    }
    const auto* text = dynamic_cast<const TTextList*>(source);
    if (text == nullptr) {
        throw EInvalidCast();
    }
    name_ = text->name_;
    strings_.Assign(text->strings_);
}

void TTextList::ListPublishedProperties(TPropertyFiler& filer) {
    filer.StringProperty(
        "Name", name_.View(),
        [this](std::string_view name) {
            name_ = name;
            return name_.View();
        },
        !name_.empty());
    // The wrapper holds only a reference, so the filer works on strings_ itself.
    TStringListProperties strings(strings_);
    filer.ObjectProperty("Strings", strings);
}

} // namespace velmo
