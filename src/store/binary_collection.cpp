// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "binary_collection.h"

namespace velmo {

std::unique_ptr<TCollectionItem> TBinaryCollection::CreateEntry() const {
    return std::make_unique<TBinaryList>();
}

} // namespace velmo
