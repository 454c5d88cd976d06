// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "binary_list.h"
#include "collection.h"

namespace velmo {

// The named binary values of a data item.
class TBinaryCollection : public TCollection {
public:
    TBinaryList& Add() { return static_cast<TBinaryList&>(AddEntry()); }
    TBinaryList& Items(int index) const { return static_cast<TBinaryList&>(Entry(index)); }

protected:
    std::unique_ptr<TCollectionItem> CreateEntry() const override;
};

} // namespace velmo
