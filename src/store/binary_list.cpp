// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "binary_list.h"

#include "property_filer.h"
#include "store_errors.h"

namespace velmo {

// Copies a named byte value and describes it to a TPropertyFiler, the name as a published property
// and the bytes as a defined one.
void TBinaryList::CopyFrom(const TCollectionItem* source) {
    if (source == nullptr) {
        name_.clear();
        bytes_.clear();
        return;
    }
    // A class derived from TBinaryList passes the cast too; a failed cast throws before either
    // field has changed.
    const auto* binary = dynamic_cast<const TBinaryList*>(source);
    if (binary == nullptr) {
        throw EInvalidCast();
    }
    name_ = binary->name_;
    bytes_ = binary->bytes_;
}

void TBinaryList::ListPublishedProperties(TPropertyFiler& filer) {
    filer.StringProperty(
        "Name", name_.View(),
        [this](std::string_view name) {
            // The text is stored before a view of it is answered, so the view refers to name_ and
            // not to the argument.
            name_ = name;
            return name_.View();
        },
        !name_.empty());
}

void TBinaryList::DefineExtraProperties(TPropertyFiler& filer) {
    filer.DefinedBinary("Binary", bytes_, true);
}

} // namespace velmo
