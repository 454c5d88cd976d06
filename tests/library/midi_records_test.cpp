// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../printed_text.h"
#include "library/albums.h"
#include "library/midi_records.h"
#include "library/ordering.h"
#include "library/record_list.h"
#include "library_fixture.h"
#include "store/store_errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MidiRecordsTest = LibraryTest;

// Follows records from adding through lookup, reading and writing to deletion, with the effects on
// albums, views and saved data. AddMidiData appends a record under a fresh ID, and WriteMidiData
// with -1 then fills in that last record. FindMidiFile leads from a file name back to an ID, which
// the other calls take. The later cases check that a failed add leaves nothing behind and that
// calls without vessels are harmless.
TEST_F(MidiRecordsTest, NewRecordHasTheFileNameAsTitleUnknownArtistRatingOneAndIsMarked) {
    AddMidiData("song.mid");
    const TDataItem* record = FindSourceItem(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name(), "SourceVessel_1");
    EXPECT_EQ(record->Template(), "Midi");
    EXPECT_TRUE(record->Checked());
    TMidiProp value;
    ReadMidiData(1, value);
    EXPECT_EQ(value, (TMidiProp{-1, "song.mid", "???", "song.mid", 1}));
}

TEST_F(MidiRecordsTest, IdsAreNeverReusedAfterDeletionNorAfterSavingAndReading) {
    AddMidiData("a.mid");
    DeleteMidiData(1);
    // ID 1 was given to the deleted record, so this one gets 2. The counter moves on with each add
    // and does not depend on how many records are left.
    AddMidiData("b.mid");
    EXPECT_EQ(FindMidiFile("b.mid"), 2);

    std::unique_ptr<TDataModule> saved = SavedAndReadBack();
    container_ = std::move(saved);
    // The move above destroyed the old container, so the program-wide pointer must be set to the
    // new one before the next library call. The next record then gets 3, which shows that the
    // counter was saved too.
    SetDatabaseContainer(container_.get());
    AddMidiData("c.mid");
    EXPECT_EQ(FindMidiFile("c.mid"), 3);
}

TEST_F(MidiRecordsTest, TemplateIndexFindsFieldsByExactName) {
    EXPECT_EQ(GetTemplateIndex("Midi", "File"), 0);
    EXPECT_EQ(GetTemplateIndex("Midi", "Artist"), 1);
    EXPECT_EQ(GetTemplateIndex("Midi", "artist"), -1);
    EXPECT_EQ(GetTemplateIndex("midi", "File"), -1);
    // An unknown field and an unknown template both answer -1, and letter case counts for both
    // names.
    EXPECT_EQ(GetTemplateIndex("Album", "File"), -1);
}

TEST_F(MidiRecordsTest, FindMidiFileComparesExactlyAndAnswersTheFirstInLibraryOrder) {
    AddMidiData("song.mid");
    AddMidiData("other.mid");
    AddMidiData("song.mid");
    EXPECT_EQ(FindMidiFile("song.mid"), 1);
    EXPECT_EQ(FindMidiFile("Song.mid"), -1);
    EXPECT_EQ(FindMidiFile("other.mid"), 2);
    EXPECT_EQ(FindMidiFile(""), -1);
    DeleteMidiData(1);
    // With record 1 gone, the answer moves on to the next record of the same file name, which is
    // 3.
    EXPECT_EQ(FindMidiFile("song.mid"), 3);
}

// The lookup goes through an index; it must answer as a walk through the library would.
TEST_F(MidiRecordsTest, FindMidiFileFollowsOrderingLoadingAndRecordsTakenOutByHand) {
    AddMidiData("a.mid");
    AddMidiData("a.mid");
    // Both records have the same file name, and the titles "Z" and "A" make the ascending title
    // sort swap them. Record 2 then comes first and becomes the answer.
    WriteMidiData(1, {1, "Z", "???", "", 1});
    WriteMidiData(2, {2, "A", "???", "", 1});
    EXPECT_EQ(FindMidiFile("a.mid"), 1);
    SortMidiData(2, true);
    EXPECT_EQ(FindMidiFile("a.mid"), 2);
    // Goes past DeleteMidiData straight to the item tree, so the lookup has to notice the change
    // without being told by the record functions.
    Records().Remove(FindSourceItem(2));
    EXPECT_EQ(FindMidiFile("a.mid"), 1);

    std::unique_ptr<TDataModule> saved = SavedAndReadBack();
    SetDatabaseContainer(saved.get());
    EXPECT_EQ(FindMidiFile("a.mid"), 1);
    // Gets ID 3 although only one record was read back, because the counter came along with the
    // saved data.
    AddMidiData("b.mid");
    EXPECT_EQ(FindMidiFile("b.mid"), 3);
    // Both containers must be searched by their own contents, so "b.mid" is unknown again here.
    // The switch also has to come before saved is destroyed at the end of the test.
    SetDatabaseContainer(container_.get());
    EXPECT_EQ(FindMidiFile("b.mid"), -1);
}

// The lookup readied a few records at a time, while records are added and deleted between the
// steps, answers as one built at once.
TEST_F(MidiRecordsTest, FindMidiFileAnswersAlikeWhenItsLookupWasReadiedInSteps) {
    for (const char* name : {"a.mid", "b.mid", "c.mid", "d.mid", "e.mid"}) {
        AddMidiData(name);
    }
    // False means that the lookup is not ready yet. Five records in steps of two cannot be done
    // after the first step.
    EXPECT_FALSE(PrepareFindMidiFile(2));
    AddMidiData("f.mid");
    EXPECT_FALSE(PrepareFindMidiFile(2));
    DeleteMidiData(1);
    EXPECT_FALSE(PrepareFindMidiFile(2));
    // A second record of this name, with ID 7. The lookup must still answer 2, the first in
    // library order, whichever step took in either of them.
    AddMidiData("b.mid");
    while (!PrepareFindMidiFile(2)) {
    }
    EXPECT_EQ(FindMidiFile("a.mid"), -1);
    EXPECT_EQ(FindMidiFile("b.mid"), 2);
    EXPECT_EQ(FindMidiFile("e.mid"), 5);
    EXPECT_EQ(FindMidiFile("f.mid"), 6);
    AddMidiData("g.mid");
    // A lookup that is ready stays ready when a record is added, and it already knows the new one.
    EXPECT_TRUE(PrepareFindMidiFile(2));
    EXPECT_EQ(FindMidiFile("g.mid"), 8);

    // A lookup asked for before the steps are done finishes them first.
    AddMidiData("h.mid");
    Records().Remove(FindSourceItem(8));
    // Taking out a record by hand made the lookup start over, so one step of one record does not
    // finish it. FindMidiFile below completes the rest by itself, after which preparing reports
    // true.
    EXPECT_FALSE(PrepareFindMidiFile(1));
    EXPECT_EQ(FindMidiFile("h.mid"), 9);
    EXPECT_EQ(FindMidiFile("g.mid"), -1);
    EXPECT_TRUE(PrepareFindMidiFile(1));
}

TEST_F(MidiRecordsTest, ReadingAnUnknownIdLeavesTheValueAsItWas) {
    const TMidiProp before{42, "title", "artist", "file.mid", 2};
    TMidiProp value = before;
    // The library is empty, so neither ID leads to a record. Nothing is reported to the caller,
    // who can only tell from the value being unchanged.
    ReadMidiData(7, value);
    ReadMidiData(-1, value);
    EXPECT_EQ(value, before);
}

TEST_F(MidiRecordsTest, WritingTheLastRecordKeepsItsIdAndChangesTitleArtistAndRating) {
    AddMidiData("x.mid");
    AddMidiData("song.mid");
    // Goes to the second record, the last one. Its file name stays "song.mid", since writing does
    // not take over the name in the value.
    WriteMidiData(-1, TMidiProp{-1, "Title", "Artist", "ignored.mid", 0});
    TMidiProp value;
    ReadMidiData(2, value);
    EXPECT_EQ(value, (TMidiProp{-1, "Title", "Artist", "song.mid", 0}));
    // The value read back carries -1 in its first field, so the real ID is checked on the item.
    EXPECT_EQ(FindSourceItem(2)->ID(), 2u);
}

struct ArtistCase {
    const char* written;
    const char* read;
};

void PrintTo(const ArtistCase& c, std::ostream* out) {
    *out << test::PrintedText(c.written);
}

class WrittenArtistTest : public MidiRecordsTest,
                          public ::testing::WithParamInterface<ArtistCase> {};

TEST_P(WrittenArtistTest, IsCutIntoLinesAndReadBackAsTheFirstLine) {
    AddMidiData("song.mid");
    WriteMidiData(1, TMidiProp{1, "song", GetParam().written, "", 1});
    TMidiProp value;
    ReadMidiData(1, value);
    EXPECT_EQ(value.Artist, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Artists, WrittenArtistTest,
                         ::testing::Values(ArtistCase{"", ""}, ArtistCase{"Bach", "Bach"},
                                           ArtistCase{"Bach\r\nHandel", "Bach"},
                                           ArtistCase{"作曲者", "作曲者"}));

TEST_F(MidiRecordsTest, WritingADeletedRecordOrAnUnknownIdChangesNothing) {
    AddMidiData("song.mid");
    DeleteMidiData(1);
    // A deleted record can still be read but no longer written, so the values from before the
    // deletion must come back below.
    WriteMidiData(1, TMidiProp{1, "changed", "changed", "", 0});
    WriteMidiData(5, TMidiProp{5, "changed", "changed", "", 0});
    TMidiProp value;
    ReadMidiData(1, value);
    EXPECT_EQ(value, (TMidiProp{-1, "song.mid", "???", "song.mid", 1}));
    WriteMidiData(-1, TMidiProp{-1, "changed", "", "", 0}); // the library is empty
    EXPECT_EQ(Records().Count(), 0);
}

TEST_F(MidiRecordsTest, DeletingARecordRemovesEveryEntryForItFromEveryAlbum) {
    const std::int32_t a = AddRecord("A");
    const std::int32_t b = AddRecord("B");
    const std::int32_t c = AddRecord("C");
    const std::int32_t first = AddAlbumNamed("first");
    const std::int32_t second = AddAlbumNamed("second");
    // The record to be deleted stands at positions 0 and 3. Its entries must all go while the rest
    // keep their order and duplicates: b, a, c, b, a becomes a, c, a.
    for (const std::int32_t id : {b, a, c, b, a}) {
        AddAlbumEntry(first, id);
    }
    AddAlbumEntry(second, b);
    AddAlbumEntry(second, c);

    DeleteMidiData(b);
    EXPECT_THAT(EntryIDs(first), ElementsAre(a, c, a));
    EXPECT_THAT(EntryIDs(second), ElementsAre(c));
    EXPECT_THAT(RecordTitles(), ElementsAre("A", "C"));
    RefreshAlbumTree(tree_);
    EXPECT_THAT(tree_.EntryTexts(0), ElementsAre("A", "C", "A"));
    EXPECT_THAT(tree_.EntryTexts(1), ElementsAre("C"));
}

TEST_F(MidiRecordsTest, ADeletedRecordStaysReadableButIsNoLongerSaved) {
    AddRecord("kept");
    const std::int32_t gone = AddRecord("gone");
    DeleteMidiData(gone);
    TMidiProp value;
    ReadMidiData(gone, value);
    EXPECT_EQ(value.Title, "gone");

    std::unique_ptr<TDataModule> saved = SavedAndReadBack();
    auto* source = dynamic_cast<TVessel*>(saved->FindOwnedComponent("SourceVessel"));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->Items().Count(), 1);
    EXPECT_EQ(source->Items().Children(0)->Caption(), "kept");
    // Items are named after their vessel and ID, so this would be the deleted record, which had ID
    // 2.
    EXPECT_EQ(saved->FindOwnedComponent("SourceVessel_2"), nullptr);
}

// Replacing the record of a file of the same name, in the window's order of calls.
TEST_F(MidiRecordsTest, ReplacementCarriesTitleArtistAndRatingToANewRecordInNoAlbum) {
    const std::int32_t old = AddRecord("Old title", "Old artist", 2);
    AddRecord("other");
    const std::int32_t album = AddAlbumNamed("album");
    AddAlbumEntry(album, old);
    AddAlbumEntry(album, old);
    RefreshMidiList(list_);

    TMidiProp value;
    // AddRecord made the file name from the title, so the old record is found under "Old
    // title.mid".
    const std::int32_t found = FindMidiFile("Old title.mid");
    ASSERT_EQ(found, old);
    ReadMidiData(found, value);
    DeleteMidiData(found);
    AddMidiData("Old title.mid");
    // Lists the new record while it still has its file name as title. The list is therefore
    // refreshed once the old values have been written.
    AppendLastMidi(list_);
    ShowCounts(statusBar_);
    // -1 means the last record, so no other record may be added between AddMidiData and this call.
    WriteMidiData(-1, value);
    RefreshMidiList(list_);
    RefreshAlbumTree(tree_);

    const std::int32_t replaced = FindMidiFile("Old title.mid");
    EXPECT_EQ(replaced, 3);
    TMidiProp now;
    ReadMidiData(replaced, now);
    EXPECT_EQ(now, (TMidiProp{-1, "Old title", "Old artist", "Old title.mid", 2}));
    EXPECT_THAT(RecordTitles(), ElementsAre("other", "Old title"));
    // The image index equals the rating and the data is the record ID: "other" has rating 1 and ID
    // 2, the new record rating 2 and ID 3.
    EXPECT_THAT(list_.entries,
                ElementsAre(ListEntry{"other", 1, 2}, ListEntry{"Old title", 2, replaced}));
    // Deleting the old record took both of its entries out, and the new record does not inherit
    // them.
    EXPECT_THAT(EntryIDs(album), IsEmpty());
    ASSERT_EQ(tree_.albums.size(), 1u);
    EXPECT_THAT(tree_.albums[0].children, IsEmpty());
}

// A database whose counter lags behind its items: the next name is taken. The add raises the
// store's error, leaves no nameless item behind, and the next add takes the next free number.
struct TakenNameCase {
    const char* name;
    // A function and not the vessel itself, since the cases are built before the fixture has made
    // a container.
    TVessel* (*vessel)();
    void (*add)(FakeAlbumTree& tree);
};

void PrintTo(const TakenNameCase& c, std::ostream* out) {
    *out << c.name;
}

class TakenNameTest : public LibraryTest, public ::testing::WithParamInterface<TakenNameCase> {};

TEST_P(TakenNameTest, LeavesNoHalfMadeItemAndTheNextAddGoesOn) {
    const TakenNameCase& c = GetParam();
    c.add(tree_);
    c.add(tree_);
    TVessel& vessel = *c.vessel();
    // Two adds used the numbers 1 and 2. With the counter back at 1 the next add tries 2, whose
    // name is taken.
    vessel.SetPublishedID(1);
    tree_.Clear();

    EXPECT_THROW(c.add(tree_), EComponentError);
    ASSERT_EQ(vessel.Items().Count(), 2);
    // The album node may be appended only after the item was made, so a failed add must leave the
    // view empty.
    EXPECT_THAT(tree_.albums, IsEmpty());

    c.add(tree_);
    ASSERT_EQ(vessel.Items().Count(), 3);
    const TCheckStringItem& added = *vessel.Items().Children(2);
    // The failed add used up number 2, so this one gets 3. Without that, each further add would
    // fail on the same name.
    EXPECT_EQ(added.Name(), std::string(vessel.Name()) + "_3");
    EXPECT_EQ(static_cast<const TDataItem&>(added).ID(), 3u);
    EXPECT_FALSE(static_cast<const TDataItem&>(added).Template().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Vessels, TakenNameTest,
    ::testing::Values(TakenNameCase{"Records", GetSourceVessel,
                                    [](FakeAlbumTree&) { AddMidiData("song.mid"); }},
                      TakenNameCase{"Albums", GetUserVessel,
                                    [](FakeAlbumTree& tree) { AddAlbum("album", tree); }}),
    [](const auto& test) { return test.param.name; });

// Without the vessels, or without any container, every operation quietly does nothing.
class MissingVesselsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        RegisterStoreClasses();
        // True stands for a container without any vessels, false for no container at all.
        SetDatabaseContainer(GetParam() ? &empty_ : nullptr);
    }
    // The pointer is cleared before empty_ is destroyed together with the test object.
    void TearDown() override { SetDatabaseContainer(nullptr); }
    TDataModule empty_{nullptr};
};

TEST_P(MissingVesselsTest, OperationsDoNothing) {
    FakeRecordList list;
    // This entry must be gone at the end, so refreshing the list empties the view even when there
    // is no vessel to read from.
    list.AppendEntry("stale", 0, 1);
    FakeAlbumTree tree;
    FakeStatusBar statusBar;
    AddMidiData("song.mid");
    EXPECT_EQ(FindMidiFile("song.mid"), -1);
    EXPECT_EQ(GetTemplateIndex("Midi", "File"), -1);
    WriteMidiData(-1, TMidiProp{});
    DeleteMidiData(1);
    AddAlbum("album", tree);
    AddAlbumEntry(1, 1);
    DeleteAlbumItem(1, -1);
    MoveAlbumUp(1);
    MoveAlbumDown(1);
    RefreshMidiList(list);
    AppendLastMidi(list);
    RefreshAlbumTree(tree);
    ShowCounts(statusBar);
    EXPECT_THAT(list.entries, IsEmpty());
    EXPECT_THAT(tree.albums, IsEmpty());
    EXPECT_THAT(statusBar.panels, IsEmpty());
    // No call may create a missing vessel or leave an item in the container.
    EXPECT_EQ(empty_.ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, MissingVesselsTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Empty" : "None"; });

} // namespace
} // namespace velmo::testing
