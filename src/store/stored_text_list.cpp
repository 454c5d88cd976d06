// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_text_list.h"

#include "stored_bytes.h"

namespace velmo {

// Matches one fixed byte layout from front to back and gives up with 0 at the first mismatch;
// stored is filled along the way, so it may hold part of a value after a failure.
std::size_t ParseStoredTextList(std::span<const std::uint8_t> bytes, StoredTextList& stored) {
    StoredBytes in(bytes);
    stored.named = in.TakeExactly("\x04Name");
    stored.lineCount = 0;
    if (stored.named && !in.TakeShortString(stored.name)) {
        return 0;
    }
    if (!in.TakeExactly("\x0FStrings.Strings") || !in.Take(ValueTag::List)) {
        return 0;
    }
    while (!in.Take(ValueTag::Null)) {
        // The end mark is tested first, so eight lines still parse and a ninth gives 0.
        if (stored.lineCount == StoredTextList::kMostLines) {
            return 0;
        }
        if (!in.TakeShortString(stored.lines[stored.lineCount])) {
            return 0;
        }
        ++stored.lineCount;
    }
    // The end of the properties.
    return in.Take(ValueTag::Null) ? in.Position() : 0;
}

} // namespace velmo
