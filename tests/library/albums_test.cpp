// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"
#include "library/midi_records.h"
#include "library_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the album operations of a library: adding, renaming, deleting and moving albums and their
// entries, and drawing them in the tree. The fixture starts with three records; a test then builds
// albums, runs an operation and looks at the stored items, through EntryTitles and AlbumOrder, or
// at the nodes in tree_. An operation that is not handed tree_ changes the stored items alone, so
// a test calls RefreshAlbumTree before it reads their nodes. The parameterized fixtures further
// down run one test body over a table of indexes and expected orders.
class AlbumsTest : public LibraryTest {
protected:
    // The ratings 0, 1 and 2 differ so that each record gets a different face in the tree.
    AlbumsTest() {
        a_ = AddRecord("A", "???", 0);
        b_ = AddRecord("B", "???", 1);
        c_ = AddRecord("C", "???", 2);
    }
    // The entries stand in the order A, B, C, so an entry's index says which record it leads to.
    std::int32_t AlbumWithEntries(const std::string& title) {
        const std::int32_t album = AddAlbumNamed(title);
        for (const std::int32_t id : {a_, b_, c_}) {
            AddAlbumEntry(library_, album, id);
        }
        return album;
    }
    // An entry holds just the ID of its record, so the title comes from the record itself. Use
    // this only for albums whose entries all have a record: the item found is dereferenced at
    // once.
    std::vector<std::string> EntryTitles(std::int32_t album) const {
        std::vector<std::string> titles;
        for (const std::int32_t id : EntryIDs(album)) {
            titles.emplace_back(FindSourceItem(library_, id)->Caption());
        }
        return titles;
    }
    // Reads the stored order, which includes the albums that the tree does not show.
    std::vector<std::string> AlbumOrder() const {
        std::vector<std::string> titles;
        for (int i = 0; i < Albums().Count(); ++i) {
            titles.emplace_back(Albums().Children(i)->Caption());
        }
        return titles;
    }
    std::int32_t a_, b_, c_;
};

// The first album is added without the tree and the second with it, so the single node expected
// below is the one AddAlbum made itself, with no refresh. The second album has ID 2 although three
// records exist: albums are numbered apart from records. Its index is 1 because positions count
// from 0.
TEST_F(AlbumsTest, NewAlbumStandsLastCollapsedAndMarkedWithItsNodeAdded) {
    AddAlbumNamed("first");
    AddAlbum(library_, "second", tree_);
    const TDataItem* album = FindUserItem(library_, 2);
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->Name(), "UserVessel_2");
    EXPECT_EQ(album->Template(), "Album");
    EXPECT_EQ(album->Tag(), 0);
    EXPECT_TRUE(album->Checked());
    EXPECT_EQ(album->Index(), 1);
    ASSERT_EQ(tree_.albums.size(), 1u);
    EXPECT_EQ(tree_.albums[0].text, "second");
    EXPECT_EQ(tree_.albums[0].data, 2);
}

// An album is a list, not a set: the same record may stand in it more than once. An unknown record
// or album adds nothing and raises nothing.
TEST_F(AlbumsTest, AddingTheSameRecordTwiceGivesTwoEntriesAndTwoNodes) {
    const std::int32_t album = AddAlbumNamed("album");
    AddAlbumEntry(library_, album, b_);
    AddAlbumEntry(library_, album, b_);
    AddAlbumEntry(library_, album, 99); // no such record
    AddAlbumEntry(library_, 99, b_);    // no such album
    EXPECT_THAT(EntryIDs(album), ElementsAre(b_, b_));
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.EntryTexts(0), ElementsAre("B", "B"));
}

// The image is the rating plus one: A with rating 0 shows image 1, C with rating 2 shows image 3.
// The node's data is the record's ID, not the entry's position.
TEST_F(AlbumsTest, EntryNodesShowTitleRecordIdAndTheFaceOfTheRating) {
    const std::int32_t album = AlbumWithEntries("album");
    RefreshAlbumTree(library_, tree_);
    ASSERT_EQ(tree_.albums.size(), 1u);
    const TreeNode& node = tree_.albums[0];
    EXPECT_EQ(node.data, album);
    ASSERT_EQ(node.children.size(), 3u);
    EXPECT_EQ(node.children[0].image, 1);
    EXPECT_EQ(node.children[1].image, 2);
    EXPECT_EQ(node.children[2].image, 3);
    EXPECT_EQ(node.children[2].data, c_);
    EXPECT_EQ(node.children[2].text, "C");
}

TEST_F(AlbumsTest, AnEntryWhoseRecordIsMissingKeepsItsPositionWithAnEmptyNode) {
    const std::int32_t album = AddAlbumNamed("album");
    AddAlbumEntry(library_, album, a_);
    // The entry is built by hand because AddAlbumEntry refuses an ID without a record.
    auto* orphan = new TDataItem(container_.get());
    FindUserItem(library_, album)->Add(orphan);
    orphan->SetID(77);
    AddAlbumEntry(library_, album, c_);
    RefreshAlbumTree(library_, tree_);
    ASSERT_EQ(tree_.albums[0].children.size(), 3u);
    const TreeNode& missing = tree_.albums[0].children[1];
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.data, 77);
    // Image 1 is also the face of rating 0, so a missing record looks like an unrated one without
    // a title.
    EXPECT_EQ(missing.image, 1);
    EXPECT_EQ(tree_.albums[0].children[2].text, "C");
}

// Large enough that the record lookups are split into parts; a hidden album between the shown
// ones and entries of missing records must not shift any node.
TEST_F(AlbumsTest, ALargeTreeGivesEveryEntryItsOwnRecordsNode) {
    std::vector<std::int32_t> records;
    for (int i = 0; i < 97; ++i) {
        records.push_back(AddRecord("title " + std::to_string(i), "???", i % 3));
    }
    const std::int32_t first = AddAlbumNamed("first");
    const std::int32_t hidden = AddAlbumNamed("hidden", false);
    const std::int32_t last = AddAlbumNamed("last");
    constexpr int kEntries = 6000;
    for (const std::int32_t album : {first, hidden, last}) {
        for (int e = 0; e < kEntries; ++e) {
            // 7 and 97 have no common factor, so 97 entries in a row use each record once, and
            // neighbours differ. The album's ID shifts the start: in an album with ID 3, entry 0
            // takes records[3], entry 1 records[10] and entry 14 records[4], since 101 % 97 is 4.
            // A node filled from the wrong entry or album therefore shows.
            AddAlbumEntry(library_, album, records[static_cast<std::size_t>((e * 7 + album) % 97)]);
        }
    }
    auto* orphan = new TDataItem(container_.get());
    FindUserItem(library_, last)->Insert(kEntries / 2, orphan);
    // Only 100 records exist, three from the fixture and 97 from here, so ID 5000 leads to none.
    orphan->SetID(5000);

    RefreshAlbumTree(library_, tree_);
    ASSERT_THAT(tree_.AlbumTexts(), ElementsAre("first", "last"));
    // The hidden album has no node, so the last album is node 1 although it is third in the stored
    // order.
    for (const auto& [node, album] : {std::pair{0u, first}, std::pair{1u, last}}) {
        const std::vector<std::int32_t> ids = EntryIDs(album);
        const std::vector<TreeNode>& entries = tree_.albums[node].children;
        ASSERT_EQ(entries.size(), ids.size());
        for (std::size_t e = 0; e < ids.size(); ++e) {
            // A new value for each entry keeps the previous record's title and rating out of the
            // check of the orphan, whose node must have an empty title and image 1.
            TMidiProp value;
            ReadMidiData(library_, ids[e], value);
            // ASSERT stops at the first wrong node, where EXPECT could report thousands.
            ASSERT_EQ(entries[e].data, ids[e]) << "entry " << e;
            ASSERT_EQ(entries[e].text, value.Title) << "entry " << e;
            ASSERT_EQ(entries[e].image, value.Rating + 1) << "entry " << e;
        }
    }
    EXPECT_EQ(tree_.albums[1].children[kEntries / 2].text, "");
}

// A refresh rebuilds the tree from the stored albums: the stale node goes, the unmarked album
// stays out, and the expanded state comes from the album, even for one without entries.
TEST_F(AlbumsTest, RefreshShowsMarkedAlbumsOnlyExpandedAsStored) {
    const std::int32_t shown = AlbumWithEntries("shown");
    AlbumWithEntries("hidden");
    Albums().Children(1)->SetChecked(false);
    const std::int32_t empty = AddAlbumNamed("empty");
    SetAlbumExpanded(library_, shown, 1);
    SetAlbumExpanded(library_, empty, 1);
    tree_.AddAlbumNode("stale", 0);

    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.AlbumTexts(), ElementsAre("shown", "empty"));
    EXPECT_TRUE(tree_.albums[0].expanded);
    EXPECT_TRUE(tree_.albums[1].expanded);
    EXPECT_THAT(tree_.albums[1].children, IsEmpty());

    SetAlbumExpanded(library_, shown, 0);
    RefreshAlbumTree(library_, tree_);
    EXPECT_FALSE(tree_.albums[0].expanded);
}

// An empty title is stored as it is and the album keeps its node. Renaming an unknown album does
// nothing.
TEST_F(AlbumsTest, RenamingAcceptsAnEmptyTitle) {
    const std::int32_t album = AddAlbumNamed("album");
    RenameAlbum(library_, album, "");
    RenameAlbum(library_, 99, "nothing");
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.AlbumTexts(), ElementsAre(""));
}

// The index of the entry to delete and the titles left afterwards.
struct DeleteCase {
    std::int32_t index;
    std::vector<std::string> remaining;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of DeleteCase.
void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << "index " << c.index;
}

class DeleteEntryTest : public AlbumsTest, public ::testing::WithParamInterface<DeleteCase> {};

// Deleting an entry takes it out of the album but leaves the record, so the library still counts
// three.
TEST_P(DeleteEntryTest, DetachesOnlyAnEntryInRange) {
    const std::int32_t album = AlbumWithEntries("album");
    DeleteAlbumItem(library_, album, GetParam().index);
    EXPECT_EQ(EntryTitles(album), GetParam().remaining);
    EXPECT_EQ(Records().Count(), 3);
}

// Index 3 is one past the last entry and removes nothing. Index -1 is not in this table because it
// stands for the album itself.
INSTANTIATE_TEST_SUITE_P(Indexes, DeleteEntryTest,
                         ::testing::Values(DeleteCase{0, {"B", "C"}}, DeleteCase{1, {"A", "C"}},
                                           DeleteCase{2, {"A", "B"}},
                                           DeleteCase{3, {"A", "B", "C"}}));

TEST_F(AlbumsTest, DeletingTheAlbumRemovesItAndItsNodesButKeepsItsRecords) {
    const std::int32_t album = AlbumWithEntries("album");
    AlbumWithEntries("other");
    // The index -1 deletes the album instead of an entry.
    DeleteAlbumItem(library_, album, -1);
    EXPECT_THAT(AlbumOrder(), ElementsAre("other"));
    // The album only leaves the album order: it can still be found by its ID, with its three
    // entries.
    EXPECT_EQ(FindUserItem(library_, album)->Count(), 3);
    EXPECT_EQ(Records().Count(), 3);
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.AlbumTexts(), ElementsAre("other"));
    MoveAlbumUp(library_, album); // no longer in the album order
    MoveAlbumDown(library_, album);
    EXPECT_THAT(AlbumOrder(), ElementsAre("other"));
}

enum class Move { Up, Down };

struct EntryMoveCase {
    Move move;
    std::int32_t index;
    std::vector<std::string> order;
};

void PrintTo(const EntryMoveCase& c, std::ostream* out) {
    *out << (c.move == Move::Up ? "up from " : "down from ") << c.index;
}

// Gives the album fixture a row of the move table as its parameter.
class EntryMoveTest : public AlbumsTest, public ::testing::WithParamInterface<EntryMoveCase> {};

// Both functions take the same arguments, so the row's direction just picks which one is called.
TEST_P(EntryMoveTest, MovesOneStepWithinTheAlbum) {
    const std::int32_t album = AlbumWithEntries("album");
    const EntryMoveCase& c = GetParam();
    (c.move == Move::Up ? MoveEntryUp : MoveEntryDown)(library_, album, c.index);
    EXPECT_EQ(EntryTitles(album), c.order);
}

// A move swaps the entry with its neighbour: up from 2 turns A, B, C into A, C, B. The first entry
// cannot go up nor the last down, and the indexes 3 and -1, outside the album, change nothing.
INSTANTIATE_TEST_SUITE_P(Moves, EntryMoveTest,
                         ::testing::Values(EntryMoveCase{Move::Up, 0, {"A", "B", "C"}},
                                           EntryMoveCase{Move::Up, 1, {"B", "A", "C"}},
                                           EntryMoveCase{Move::Up, 2, {"A", "C", "B"}},
                                           EntryMoveCase{Move::Up, 3, {"A", "B", "C"}},
                                           EntryMoveCase{Move::Down, -1, {"A", "B", "C"}},
                                           EntryMoveCase{Move::Down, 0, {"B", "A", "C"}},
                                           EntryMoveCase{Move::Down, 1, {"A", "C", "B"}},
                                           EntryMoveCase{Move::Down, 2, {"A", "B", "C"}}));

// A move goes one step in the stored order, hidden albums included, so it may leave the tree
// looking the same. From X, hidden, Y the first move up only passes the hidden album, and it takes
// a second one for Y to pass X. Moves beyond either end change nothing.
TEST_F(AlbumsTest, AlbumMovesCountTheHiddenAlbums) {
    AddAlbumNamed("X");
    AddAlbumNamed("hidden", false);
    const std::int32_t y = AddAlbumNamed("Y");

    MoveAlbumUp(library_, y);
    EXPECT_THAT(AlbumOrder(), ElementsAre("X", "Y", "hidden"));
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.AlbumTexts(), ElementsAre("X", "Y"));

    MoveAlbumUp(library_, y);
    EXPECT_THAT(AlbumOrder(), ElementsAre("Y", "X", "hidden"));
    MoveAlbumUp(library_, y);
    EXPECT_THAT(AlbumOrder(), ElementsAre("Y", "X", "hidden"));

    MoveAlbumDown(library_, y);
    MoveAlbumDown(library_, y);
    EXPECT_THAT(AlbumOrder(), ElementsAre("X", "hidden", "Y"));
    MoveAlbumDown(library_, y);
    EXPECT_THAT(AlbumOrder(), ElementsAre("X", "hidden", "Y"));
}

} // namespace
} // namespace velmo::testing
