// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_name_list.h"

namespace velmo {

// Fills entries of the name list with copies of lines; the entry is looked up before the null
// test, so the index matters even when lines is null.
void TTextNameList::SetValueAt(int index, const TStringList* lines) {
    TTextList& entry = EntryAt(index);
    if (lines == nullptr) {
        throw EAssignError("(なし)", "TStringList");
    }
    entry.SetStrings(*lines);
}

int TTextNameList::AddNamedValue(std::string_view name, const TStringList* lines) {
    // Add comes first because its position is the index to fill.
    const int position = Add(name);
    SetValueAt(position, lines);
    return position;
}

} // namespace velmo
