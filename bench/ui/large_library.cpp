// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "large_library.h"

#include "library/album_tree_view.h"
#include "library/albums.h"
#include "library/database_lifecycle.h"
#include "library/library.h"
#include "library/midi_records.h"

#include <string>

namespace velmo {

// Fills a library in memory, records first and then the albums whose entries refer to them by
// number, and saves it with one call at the end.
void WriteLargeLibrary(const std::filesystem::path& dataFolder, int records) {
    Library library;
    DatabaseLifecycle lifecycle(library, dataFolder);
    lifecycle.EnsureLibraryFolder();
    lifecycle.CreateDatabaseContainer();
    lifecycle.LoadDatabase();
    for (int i = 1; i <= records; ++i) {
        const std::string number = std::to_string(i);
        const bool japanese = i % 2 == 0;
        AddMidiData(library, (japanese ? "曲" : "song") + number + ".mid");
        WriteMidiData(
            library, -1,
            TMidiProp{-1, japanese ? "日本の歌 第" + number + "番" : "Song number " + number,
                      (japanese ? "作曲者" : "Composer ") + std::to_string(i % 97), "", i % 3});
    }
    NullAlbumTreeView tree;
    // Whole division: 250 records give 2 albums, and fewer than 100 give none, so the remainder by
    // records below is never taken with zero.
    const int albums = records / kRecordsPerAlbum;
    for (int a = 1; a <= albums; ++a) {
        AddAlbum(library, (a % 2 == 0 ? "アルバム " : "Album ") + std::to_string(a), tree);
        for (int e = 0; e < kEntriesPerAlbum; ++e) {
            // Entry numbers stay within 1 to records: album 3, entry 2 of 100,000 records gives 1
            // + (93 + 14) = 108.
            AddAlbumEntry(library, a, 1 + (a * 31 + e * 7) % records);
        }
        SetAlbumExpanded(library, a, a % 2);
    }
    lifecycle.SaveDatabase();
}

} // namespace velmo
