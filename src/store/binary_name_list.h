// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "binary_collection.h"
#include "name_list_view.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmo {

// The binary values of a data item as (name, bytes) pairs.
class TBinaryNameList : public TNameListView<TBinaryNameList, TBinaryCollection, TBinaryList,
                                             std::vector<std::uint8_t>> {
public:
    using TNameListView::TNameListView;

    // Entry index's bytes become a copy of all of bytes; null empties them.
    void SetValueAt(int index, const std::vector<std::uint8_t>* bytes);
    int AddNamedValue(std::string_view name, const std::vector<std::uint8_t>* bytes);

    static std::vector<std::uint8_t>& ValueOf(TBinaryList& entry) { return entry.Bytes(); }
    static void EmptyValue(TBinaryList& entry) { entry.Bytes().clear(); }
};

} // namespace velmo
