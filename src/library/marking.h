// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

class Library;

// Marks (the Checked flag) decide which records the list shows and which albums the tree shows.
// None of these refresh a view.

void CheckAllMidi(Library& library);
void UncheckAllMidi(Library& library);
// Marks the records whose rating's flag is set; clears no mark.
void CheckByRating(Library& library, bool rating0, bool rating1, bool rating2);
// A record keeps its mark only if its artist (or title) contains text, ignoring letter case.
// An empty text occurs nowhere, so it unmarks every record.
void FilterByArtist(Library& library, const std::string& text);
void FilterByTitle(Library& library, const std::string& text);

// Marks exactly the albums that hold an entry for the record.
void CheckAlbumsHolding(Library& library, std::int32_t recordId);
void CheckAllAlbums(Library& library);

} // namespace velmo
