// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "strings_collection.h"

namespace velmo {

std::unique_ptr<TCollectionItem> TStringsCollection::CreateEntry() const {
    return std::make_unique<TTextList>();
}

} // namespace velmo
