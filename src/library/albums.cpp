// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"

#include "library/album_tree_view.h"
#include "library/library.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/parallel_parts.h"
#include "store/vessel.h"

#include <vector>

namespace velmo {

namespace {

// The album's position among UserVessel's albums, or -1 when it is not one of them.
int AlbumIndex(const TDataItem& album, const TVessel* albums) {
    // Only a direct child of the root has a position here. The moves reject the -1 with the same
    // range test that stops them at the ends.
    return albums != nullptr && album.Parent() == &albums->Items() ? album.Index() : -1;
}

// The records of the entries, in the same order. The lookups of a large tree run in parallel
// parts: each waits mostly for memory, and nothing changes the store meanwhile.
std::vector<const TDataItem*> FindSourceItems(Library& library,
                                              const std::vector<std::int32_t>& ids) {
    // All slots exist before the parts start, and each part fills only the slots of its own range.
    // So no lock is needed, and the order follows ids whichever part ends first.
    std::vector<const TDataItem*> records(ids.size());
    const int count = static_cast<int>(ids.size());
    RunInParts(count, PartCount(count, 4096), [&](int, int first, int last) {
        for (int i = first; i < last; ++i) {
            records[static_cast<std::size_t>(i)] =
                FindSourceItem(library, ids[static_cast<std::size_t>(i)]);
        }
    });
    return records;
}

} // namespace

void AddAlbum(Library& library, const std::string& title, AlbumTreeView& tree) {
    TVessel* albums = GetUserVessel(library);
    if (albums == nullptr) {
        return;
    }
    TDataItem& album = AddVesselItem(library, *albums);
    album.SetTemplate(kAlbumTemplate);
    album.SetCaption(title);
    library.NoteChange();
    // This is the one edit here that shows itself in the tree. The others take no tree, so after
    // them the caller has to bring it up to date, for instance with RefreshAlbumTree.
    tree.AddAlbumNode(title, static_cast<std::int32_t>(album.ID()));
}

void AddAlbumEntry(Library& library, std::int32_t albumId, std::int32_t recordId) {
    TDataItem* album = FindUserItem(library, albumId);
    // Both are looked up before anything is created, so an unknown ID leaves the library unchanged
    // and no change is noted.
    const TDataItem* record = FindSourceItem(library, recordId);
    if (album == nullptr || record == nullptr) {
        return;
    }
    auto* entry = new TDataItem(library.Container()); // owned by the container
    album->Add(entry);
    // The entry keeps just the record's ID; RefreshAlbumTree finds the record through it. Nothing
    // here stops the same record from being added to an album twice.
    entry->SetID(record->ID());
    library.NoteChange();
}

void SetAlbumExpanded(Library& library, std::int32_t albumId, std::int32_t state) {
    // The tree reports the expansions it is rebuilt with; those change nothing.
    TDataItem* album = FindUserItem(library, albumId);
    if (album != nullptr && album->Tag() != state) {
        album->SetTag(state);
        library.NoteChange();
    }
}

void RenameAlbum(Library& library, std::int32_t albumId, const std::string& title) {
    if (TDataItem* album = FindUserItem(library, albumId)) {
        album->SetCaption(title);
        library.NoteChange();
    }
}

void DeleteAlbumItem(Library& library, std::int32_t albumId, std::int32_t entryIndex) {
    TDataItem* album = FindUserItem(library, albumId);
    if (album == nullptr) {
        return;
    }
    // A negative entryIndex means the album itself, 0 or more one of its entries.
    if (entryIndex >= 0) {
        album->Delete(entryIndex);
    } else if (TVessel* albums = GetUserVessel(library)) {
        // Delete works by position, so the album's place among its siblings is looked up first.
        albums->Items().Delete(albums->Items().IndexOf(album));
    }
    library.NoteChange();
}

void MoveEntryUp(Library& library, std::int32_t albumId, std::int32_t entryIndex) {
    TDataItem* album = FindUserItem(library, albumId);
    // The first entry has nowhere to go, and index - 1 would be negative for it.
    if (album != nullptr && entryIndex > 0 && entryIndex < album->Count()) {
        album->Children(entryIndex)->SetIndex(entryIndex - 1);
        library.NoteChange();
    }
}

void MoveEntryDown(Library& library, std::int32_t albumId, std::int32_t entryIndex) {
    TDataItem* album = FindUserItem(library, albumId);
    // The last entry stays put: with 3 entries, 0 and 1 can move, while 2 fails the test 2 < 2.
    if (album != nullptr && entryIndex >= 0 && entryIndex < album->Count() - 1) {
        album->Children(entryIndex)->SetIndex(entryIndex + 1);
        library.NoteChange();
    }
}

void MoveAlbumUp(Library& library, std::int32_t albumId) {
    TDataItem* album = FindUserItem(library, albumId);
    if (album == nullptr) {
        return;
    }
    // Both the first album (0) and an item that is not a top-level album (-1) fail this test.
    if (const int index = AlbumIndex(*album, GetUserVessel(library)); index > 0) {
        album->SetIndex(index - 1);
        library.NoteChange();
    }
}

void MoveAlbumDown(Library& library, std::int32_t albumId) {
    TDataItem* album = FindUserItem(library, albumId);
    const TVessel* albums = GetUserVessel(library);
    // AlbumIndex copes with null, but the count of albums is needed below as well.
    if (album == nullptr || albums == nullptr) {
        return;
    }
    if (const int index = AlbumIndex(*album, albums);
        index >= 0 && index < albums->Items().Count() - 1) {
        album->SetIndex(index + 1);
        library.NoteChange();
    }
}

void RefreshAlbumTree(Library& library, AlbumTreeView& tree) {
    // Cleared before the null test, so a library without the vessel shows an empty tree and not
    // the old one.
    tree.Clear();
    const TVessel* albums = GetUserVessel(library);
    if (albums == nullptr) {
        return;
    }
    const TCheckStringItem& root = albums->Items();
    // The first pass collects the entry IDs of the checked albums, so that all records can be
    // looked up in one go.
    std::vector<std::int32_t> ids;
    for (int a = 0; a < root.Count(); ++a) {
        const TCheckStringItem& album = *root.Children(a);
        if (album.Checked()) {
            for (int e = 0; e < album.Count(); ++e) {
                ids.push_back(ItemID(*album.Children(e)));
            }
        }
    }
    const std::vector<const TDataItem*> records = FindSourceItems(library, ids);
    // Runs on through all albums and is never reset. The second pass must therefore visit the same
    // albums and entries in the same order as the first: after a checked album with 2 entries, the
    // next one starts at 2.
    std::size_t next = 0;
    for (int a = 0; a < root.Count(); ++a) {
        const TCheckStringItem& album = *root.Children(a);
        if (!album.Checked()) {
            continue;
        }
        const AlbumTreeView::AlbumNode node = tree.AddAlbumNode(album.Caption(), ItemID(album));
        // The rating as ReadMidiData gives it; a record that is not found shows the face of
        // rating 0 (and, having no caption, an empty title).
        for (int e = 0; e < album.Count(); ++e, ++next) {
            const TDataItem* record = records[next];
            // The image is the record's Tag plus 1, so Tag 3 shows image 4, and a missing record
            // shows image 1, as Tag 0 does.
            tree.AddEntryNode(node, ids[next], record != nullptr ? record->Tag() + 1 : 1);
        }
        // Comes after the entries, because expanding covers the nodes that are there already. The
        // Tag is the state kept by SetAlbumExpanded; any value but 1 leaves the album as it was
        // added.
        if (album.Tag() == 1) {
            tree.ExpandAll(node);
        }
    }
}

} // namespace velmo
