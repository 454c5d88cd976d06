// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"
#include "library/marking.h"
#include "library/midi_records.h"
#include "library/ordering.h"
#include "library_fixture.h"

#include <functional>

// Every operation that changes what the file holds notes it, so the window saves it; those
// that leave the file as it was note nothing, so that a refresh of the views saves nothing.

namespace velmo::testing {
namespace {

struct NoteCase {
    const char* operation;
    std::function<void()> run;
    bool changes;
};

class ChangeNotes : public LibraryTest {
protected:
    // Two records, both in an expanded album that is the first of two, in a fresh database.
    void Build() {
        SetDatabaseContainer(nullptr);
        container_.reset();
        container_ = std::make_unique<TDataModule>(nullptr);
        SetDatabaseContainer(container_.get());
        UpgradeDatabase(kDatabaseVersion);
        AddRecord("b");
        AddRecord("a", "someone", 2);
        album_ = AddAlbumNamed("album");
        AddAlbumNamed("other");
        AddAlbumEntry(album_, 1);
        AddAlbumEntry(album_, 2);
        SetAlbumExpanded(album_, 1);
    }
    std::int32_t album_ = 0;
};

TEST_F(ChangeNotes, EachChangeIsNotedOnceAndWhatChangesNothingIsNot) {
    const std::vector<NoteCase> cases = {
        {"AddMidiData", [] { AddMidiData("c.mid"); }, true},
        {"WriteMidiData",
         [] {
             WriteMidiData(1, {1, "new", "who", "", 0});
         },
         true},
        {"DeleteMidiData", [] { DeleteMidiData(2); }, true},
        {"AddAlbum", [this] { AddAlbum("new", tree_); }, true},
        {"AddAlbumEntry", [this] { AddAlbumEntry(album_, 2); }, true},
        {"RenameAlbum", [this] { RenameAlbum(album_, "renamed"); }, true},
        {"DeleteAlbumItem entry", [this] { DeleteAlbumItem(album_, 0); }, true},
        {"DeleteAlbumItem album", [this] { DeleteAlbumItem(album_, -1); }, true},
        {"MoveEntryDown", [this] { MoveEntryDown(album_, 0); }, true},
        {"MoveEntryUp", [this] { MoveEntryUp(album_, 1); }, true},
        {"MoveAlbumDown", [this] { MoveAlbumDown(album_); }, true},
        {"SortMidiData", [] { SortMidiData(kSortByTitle, true); }, true},
        {"SetAlbumExpanded collapsing", [this] { SetAlbumExpanded(album_, 0); }, true},
        {"UncheckAllMidi", [] { UncheckAllMidi(); }, true},
        {"FilterByTitle", [] { FilterByTitle("a"); }, true},
        {"CheckAlbumsHolding", [] { CheckAlbumsHolding(2); }, true},
        // The file would be the same.
        {"SetAlbumExpanded as it is", [this] { SetAlbumExpanded(album_, 1); }, false},
        {"CheckAllMidi when all are marked", [] { CheckAllMidi(); }, false},
        {"CheckByRating of marked records", [] { CheckByRating(true, true, true); }, false},
        {"CheckAllAlbums when all are marked", [] { CheckAllAlbums(); }, false},
        {"MoveEntryUp of the first", [this] { MoveEntryUp(album_, 0); }, false},
        {"MoveAlbumUp of the first", [this] { MoveAlbumUp(album_); }, false},
        {"DeleteMidiData of no record", [] { DeleteMidiData(99); }, false},
        {"RefreshAlbumTree", [this] { RefreshAlbumTree(tree_); }, false},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.operation);
        Build();
        const std::uint64_t before = DatabaseChangeCount();
        c.run();
        EXPECT_EQ(DatabaseChangeCount() - before, c.changes ? 1u : 0u);
    }
}

TEST_F(ChangeNotes, TheListenerHearsEachNote) {
    int heard = 0;
    SetDatabaseChangeListener([&] { ++heard; });
    AddMidiData("c.mid");
    UncheckAllMidi(); // many marks, one note
    SetDatabaseChangeListener(nullptr);
    AddMidiData("d.mid");
    EXPECT_EQ(heard, 2);
}

} // namespace
} // namespace velmo::testing
