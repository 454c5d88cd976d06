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

// Checks that an operation which alters the library raises its change count by exactly one, and
// that one which alters nothing leaves the count alone. The main test walks a table of operations,
// calls Build before each so that none sees the effects of another, and compares the count before
// and after. A second test checks that the change listener is called along with the count.
struct NoteCase {
    const char* operation;
    std::function<void()> run;
    bool changes;
};

class ChangeNotes : public LibraryTest {
protected:
    // Two records, both in an expanded album that is the first of two, in a fresh database.
    void Build() {
        // The library lets go of the old container before that is destroyed, so it never refers to
        // a dead one.
        library_.SetContainer(nullptr);
        container_.reset();
        container_ = std::make_unique<TDataModule>(nullptr);
        library_.SetContainer(container_.get());
        UpgradeDatabase(library_, kDatabaseVersion);
        // The titles go in as b, a so that sorting by title has something to change. The records
        // get the IDs 1 and 2 used below.
        AddRecord("b");
        AddRecord("a", "someone", 2);
        album_ = AddAlbumNamed("album");
        AddAlbumNamed("other");
        AddAlbumEntry(library_, album_, 1);
        AddAlbumEntry(library_, album_, 2);
        SetAlbumExpanded(library_, album_, 1);
    }
    // Set anew by Build. The lambdas of the table capture this and read the field when they run,
    // so they see the current ID and not the 0 it holds while the table is made.
    std::int32_t album_ = 0;
};

TEST_F(ChangeNotes, EachChangeIsNotedOnceAndWhatChangesNothingIsNot) {
    const std::vector<NoteCase> cases = {
        {"AddMidiData", [this] { AddMidiData(library_, "c.mid"); }, true},
        {"WriteMidiData",
         [this] {
             WriteMidiData(library_, 1, {1, "new", "who", "", 0});
         },
         true},
        {"DeleteMidiData", [this] { DeleteMidiData(library_, 2); }, true},
        {"AddAlbum", [this] { AddAlbum(library_, "new", tree_); }, true},
        {"AddAlbumEntry", [this] { AddAlbumEntry(library_, album_, 2); }, true},
        {"RenameAlbum", [this] { RenameAlbum(library_, album_, "renamed"); }, true},
        {"DeleteAlbumItem entry", [this] { DeleteAlbumItem(library_, album_, 0); }, true},
        {"DeleteAlbumItem album", [this] { DeleteAlbumItem(library_, album_, -1); }, true},
        {"MoveEntryDown", [this] { MoveEntryDown(library_, album_, 0); }, true},
        {"MoveEntryUp", [this] { MoveEntryUp(library_, album_, 1); }, true},
        {"MoveAlbumDown", [this] { MoveAlbumDown(library_, album_); }, true},
        {"SortMidiData", [this] { SortMidiData(library_, kSortByTitle, true); }, true},
        {"SetAlbumExpanded collapsing", [this] { SetAlbumExpanded(library_, album_, 0); }, true},
        {"UncheckAllMidi", [this] { UncheckAllMidi(library_); }, true},
        {"FilterByTitle", [this] { FilterByTitle(library_, "a"); }, true},
        {"CheckAlbumsHolding", [this] { CheckAlbumsHolding(library_, 2); }, true},
        // The file would be the same.
        {"SetAlbumExpanded as it is", [this] { SetAlbumExpanded(library_, album_, 1); }, false},
        {"CheckAllMidi when all are marked", [this] { CheckAllMidi(library_); }, false},
        {"CheckByRating of marked records", [this] { CheckByRating(library_, true, true, true); },
         false},
        {"CheckAllAlbums when all are marked", [this] { CheckAllAlbums(library_); }, false},
        {"MoveEntryUp of the first", [this] { MoveEntryUp(library_, album_, 0); }, false},
        {"MoveAlbumUp of the first", [this] { MoveAlbumUp(library_, album_); }, false},
        {"DeleteMidiData of no record", [this] { DeleteMidiData(library_, 99); }, false},
        {"RefreshAlbumTree", [this] { RefreshAlbumTree(library_, tree_); }, false},
    };
    // CheckAlbumsHolding with record 2 counts as a change because the album "other" is marked but
    // does not hold that record.
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.operation);
        Build();
        // Taken after Build, whose own additions raise the count too.
        const std::uint64_t before = library_.ChangeCount();
        c.run();
        // The difference must be exactly 1: an operation that touches many items still notes a
        // single change.
        EXPECT_EQ(library_.ChangeCount() - before, c.changes ? 1u : 0u);
    }
}

TEST_F(ChangeNotes, TheListenerHearsEachNote) {
    int heard = 0;
    library_.SetChangeListener([&] { ++heard; });
    AddMidiData(library_, "c.mid");
    UncheckAllMidi(library_); // many marks, one note
    // Removing the listener ends the calls, so the second file is not heard and the total stays 2.
    // It also drops the lambda, which refers to the local counter.
    library_.SetChangeListener(nullptr);
    AddMidiData(library_, "d.mid");
    EXPECT_EQ(heard, 2);
}

} // namespace
} // namespace velmo::testing
