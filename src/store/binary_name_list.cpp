// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "binary_name_list.h"

namespace velmo {

// Stores a copy of the given bytes in an entry, skipping the copy when they are the entry's own.
// AddNamedValue adds the name first, then fills the position that Add returned.
void TBinaryNameList::SetValueAt(int index, const std::vector<std::uint8_t>* bytes) {
    TBinaryList& entry = EntryAt(index);
    if (bytes == nullptr) {
        entry.Bytes().clear();
    } else if (bytes != &entry.Bytes()) {
        entry.Bytes() = *bytes;
    }
}

int TBinaryNameList::AddNamedValue(std::string_view name, const std::vector<std::uint8_t>* bytes) {
    const int position = Add(name);
    SetValueAt(position, bytes);
    return position;
}

} // namespace velmo
