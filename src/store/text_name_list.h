// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "name_list_view.h"
#include "string_list.h"
#include "strings_collection.h"

#include <string_view>

namespace velmo {

// The text values of a data item as (name, lines) pairs.
class TTextNameList
    : public TNameListView<TTextNameList, TStringsCollection, TTextList, TStringList> {
public:
    using TNameListView::TNameListView;

    // Entry index's lines become a copy of lines; null is refused with EAssignError.
    void SetValueAt(int index, const TStringList* lines);
    // Add(name) followed by SetValueAt at the new position; answers that position.
    int AddNamedValue(std::string_view name, const TStringList* lines);

    static TStringList& ValueOf(TTextList& entry) { return entry.Strings(); }
    static void EmptyValue(TTextList& entry) { entry.Strings().Clear(); }
};

} // namespace velmo
