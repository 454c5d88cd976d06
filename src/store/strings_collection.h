// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "collection.h"
#include "text_list.h"

namespace velmo {

// The named text values of a data item.
class TStringsCollection : public TCollection {
public:
    TTextList& Add() { return static_cast<TTextList&>(AddEntry()); }
    TTextList& Items(int index) const { return static_cast<TTextList&>(Entry(index)); }

protected:
    std::unique_ptr<TCollectionItem> CreateEntry() const override;
};

} // namespace velmo
