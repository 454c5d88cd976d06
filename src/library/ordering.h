// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace velmo {

class Library;

enum SortKey : std::int32_t {
    kSortByRating = 0,
    kSortByArtist = 1,
    kSortByTitle = 2,
};

// Reorders the library by the key (0 rating, 1 artist, 2 title; any other key does nothing),
// comparing texts in Japanese collation with letter case ignored. Records of equal key keep
// their library order when ascending; descending gives the exact reverse of ascending.
void SortMidiData(Library& library, std::int32_t key, bool ascending);

} // namespace velmo
