// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

class Library;

class AlbumTreeView;

// Albums: TDataItems under UserVessel's root item, holding album entries whose ID is a record's
// ID. None of these raise; an album or record that is not found does nothing.

// Appends a new marked, collapsed album and adds its node at the end of tree.
void AddAlbum(Library& library, const std::string& title, AlbumTreeView& tree);
// Appends an entry for the record to the album; the same record may stand there several times.
void AddAlbumEntry(Library& library, std::int32_t albumId, std::int32_t recordId);
// state: 1 expanded, 0 collapsed.
void SetAlbumExpanded(Library& library, std::int32_t albumId, std::int32_t state);
void RenameAlbum(Library& library, std::int32_t albumId, const std::string& title);
// Detaches entry entryIndex of the album, or with entryIndex -1 the album itself.
void DeleteAlbumItem(Library& library, std::int32_t albumId, std::int32_t entryIndex);

void MoveEntryUp(Library& library, std::int32_t albumId, std::int32_t entryIndex);
void MoveEntryDown(Library& library, std::int32_t albumId, std::int32_t entryIndex);
// Album moves count the unmarked albums too, which the tree does not show.
void MoveAlbumUp(Library& library, std::int32_t albumId);
void MoveAlbumDown(Library& library, std::int32_t albumId);

// Rebuilds the tree: one node per marked album with one child per entry, expanded as stored.
// An entry whose record is not found still gets its node, with an empty title and rating 0, so
// that an entry node's position always equals the entry's index.
void RefreshAlbumTree(Library& library, AlbumTreeView& tree);

} // namespace velmo
