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

// Follows records through adding, finding by file name, reading, writing, deleting and saving, and
// checks what this does to albums and views. Every test starts from a fresh database whose IDs
// count up from 1, so the expected numbers follow from the order of the adds, deleted records
// included. In a write the ID -1 means the last record, while in a read it finds nothing. The last
// two suites cover adds that fail on a taken name and a library without its vessels.
TEST_F(MidiRecordsTest, NewRecordHasTheFileNameAsTitleUnknownArtistRatingOneAndIsMarked) {
    AddMidiData(library_, "song.mid");
    const TDataItem* record = FindSourceItem(library_, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name(), "SourceVessel_1");
    EXPECT_EQ(record->Template(), "Midi");
    EXPECT_TRUE(record->Checked());
    TMidiProp value;
    ReadMidiData(library_, 1, value);
    // The ID in the value is -1, not the record's 1: callers have to remember which ID they read.
    EXPECT_EQ(value, (TMidiProp{-1, "song.mid", "???", "song.mid", 1}));
}

TEST_F(MidiRecordsTest, IdsAreNeverReusedAfterDeletionNorAfterSavingAndReading) {
    AddMidiData(library_, "a.mid");
    DeleteMidiData(library_, 1);
    AddMidiData(library_, "b.mid");
    // Record 1 is gone, but its number stays used, so the second add gets 2.
    EXPECT_EQ(FindMidiFile(library_, "b.mid"), 2);

    std::unique_ptr<TDataModule> saved = SavedAndReadBack();
    container_ = std::move(saved);
    // The assignment above destroyed the old module, so the library must be given the new one
    // before its next use.
    library_.SetContainer(container_.get());
    AddMidiData(library_, "c.mid");
    // One record is left at this point; numbering by count would give 2 again.
    EXPECT_EQ(FindMidiFile(library_, "c.mid"), 3);
}

// Answers the position of a field within a template, or -1 when nothing fits. Case counts in the
// template's name as well as in the field's.
TEST_F(MidiRecordsTest, TemplateIndexFindsFieldsByExactName) {
    EXPECT_EQ(GetTemplateIndex(library_, "Midi", "File"), 0);
    EXPECT_EQ(GetTemplateIndex(library_, "Midi", "Artist"), 1);
    EXPECT_EQ(GetTemplateIndex(library_, "Midi", "artist"), -1);
    EXPECT_EQ(GetTemplateIndex(library_, "midi", "File"), -1);
    EXPECT_EQ(GetTemplateIndex(library_, "Album", "File"), -1);
}

TEST_F(MidiRecordsTest, FindMidiFileComparesExactlyAndAnswersTheFirstInLibraryOrder) {
    AddMidiData(library_, "song.mid");
    AddMidiData(library_, "other.mid");
    AddMidiData(library_, "song.mid");
    EXPECT_EQ(FindMidiFile(library_, "song.mid"), 1);
    EXPECT_EQ(FindMidiFile(library_, "Song.mid"), -1);
    EXPECT_EQ(FindMidiFile(library_, "other.mid"), 2);
    EXPECT_EQ(FindMidiFile(library_, ""), -1);
    DeleteMidiData(library_, 1);
    // With record 1 deleted, the later record of the same file name takes over.
    EXPECT_EQ(FindMidiFile(library_, "song.mid"), 3);
}

// The lookup goes through an index; it must answer as a walk through the library would.
TEST_F(MidiRecordsTest, FindMidiFileFollowsOrderingLoadingAndRecordsTakenOutByHand) {
    AddMidiData(library_, "a.mid");
    AddMidiData(library_, "a.mid");
    // The titles run against the order of adding, so that sorting has to swap the two records.
    WriteMidiData(library_, 1, {1, "Z", "???", "", 1});
    WriteMidiData(library_, 2, {2, "A", "???", "", 1});
    EXPECT_EQ(FindMidiFile(library_, "a.mid"), 1);
    SortMidiData(library_, 2, true);
    // Record 2, titled "A", now comes first, so an index that kept the order of adding would still
    // answer 1.
    EXPECT_EQ(FindMidiFile(library_, "a.mid"), 2);
    // This goes past DeleteMidiData, so the index gets no notice from there and must still stop
    // answering 2.
    Records().Remove(FindSourceItem(library_, 2));
    EXPECT_EQ(FindMidiFile(library_, "a.mid"), 1);

    std::unique_ptr<TDataModule> saved = SavedAndReadBack();
    library_.SetContainer(saved.get());
    EXPECT_EQ(FindMidiFile(library_, "a.mid"), 1);
    AddMidiData(library_, "b.mid");
    // The highest ID left in the list is 1, yet the new record gets 3: the counter is saved and
    // read with the database.
    EXPECT_EQ(FindMidiFile(library_, "b.mid"), 3);
    // Back to the first container, where "b.mid" was never added, so an answer here would come
    // from the other container's index. It also detaches the library from the copy before the copy
    // is destroyed at the end of the test.
    library_.SetContainer(container_.get());
    EXPECT_EQ(FindMidiFile(library_, "b.mid"), -1);
}

// The lookup readied a few records at a time, while records are added and deleted between the
// steps, answers as one built at once.
TEST_F(MidiRecordsTest, FindMidiFileAnswersAlikeWhenItsLookupWasReadiedInSteps) {
    for (const char* name : {"a.mid", "b.mid", "c.mid", "d.mid", "e.mid"}) {
        AddMidiData(library_, name);
    }
    EXPECT_FALSE(PrepareFindMidiFile(library_, 2));
    AddMidiData(library_, "f.mid");
    EXPECT_FALSE(PrepareFindMidiFile(library_, 2));
    // Deletes a record from the front while the lookup is half ready; "a.mid" must not be found
    // later, even if a step has already taken it in.
    DeleteMidiData(library_, 1);
    EXPECT_FALSE(PrepareFindMidiFile(library_, 2));
    // This is a second "b.mid", with ID 7. Record 2 comes first in the library and must stay the
    // answer.
    AddMidiData(library_, "b.mid");
    while (!PrepareFindMidiFile(library_, 2)) {
    }
    EXPECT_EQ(FindMidiFile(library_, "a.mid"), -1);
    EXPECT_EQ(FindMidiFile(library_, "b.mid"), 2);
    EXPECT_EQ(FindMidiFile(library_, "e.mid"), 5);
    EXPECT_EQ(FindMidiFile(library_, "f.mid"), 6);
    AddMidiData(library_, "g.mid");
    // A finished lookup takes in an added record without further steps.
    EXPECT_TRUE(PrepareFindMidiFile(library_, 2));
    // The six names "a.mid" to "f.mid" took 1 to 6 and the second "b.mid" took 7, so this one is
    // 8.
    EXPECT_EQ(FindMidiFile(library_, "g.mid"), 8);

    // A lookup asked for before the steps are done finishes them first.
    AddMidiData(library_, "h.mid");
    Records().Remove(FindSourceItem(library_, 8));
    // The removal by hand makes the finished lookup start over, and one step is not enough for the
    // records left.
    EXPECT_FALSE(PrepareFindMidiFile(library_, 1));
    EXPECT_EQ(FindMidiFile(library_, "h.mid"), 9);
    EXPECT_EQ(FindMidiFile(library_, "g.mid"), -1);
    EXPECT_TRUE(PrepareFindMidiFile(library_, 1));
}

TEST_F(MidiRecordsTest, ReadingAnUnknownIdLeavesTheValueAsItWas) {
    // Every field differs from what a new record holds, so a partial overwrite would show.
    const TMidiProp before{42, "title", "artist", "file.mid", 2};
    TMidiProp value = before;
    ReadMidiData(library_, 7, value);
    // Unlike in WriteMidiData, -1 does not stand for the last record here.
    ReadMidiData(library_, -1, value);
    EXPECT_EQ(value, before);
}

TEST_F(MidiRecordsTest, WritingTheLastRecordKeepsItsIdAndChangesTitleArtistAndRating) {
    AddMidiData(library_, "x.mid");
    AddMidiData(library_, "song.mid");
    WriteMidiData(library_, -1, TMidiProp{-1, "Title", "Artist", "ignored.mid", 0});
    TMidiProp value;
    ReadMidiData(library_, 2, value);
    // The write reached record 2, the last one, and left its file name alone: "ignored.mid" is
    // nowhere to be seen.
    EXPECT_EQ(value, (TMidiProp{-1, "Title", "Artist", "song.mid", 0}));
    EXPECT_EQ(FindSourceItem(library_, 2)->ID(), 2u);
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
    AddMidiData(library_, "song.mid");
    WriteMidiData(library_, 1, TMidiProp{1, "song", GetParam().written, "", 1});
    TMidiProp value;
    ReadMidiData(library_, 1, value);
    EXPECT_EQ(value.Artist, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Artists, WrittenArtistTest,
                         ::testing::Values(ArtistCase{"", ""}, ArtistCase{"Bach", "Bach"},
                                           ArtistCase{"Bach\r\nHandel", "Bach"},
                                           ArtistCase{"作曲者", "作曲者"}));

TEST_F(MidiRecordsTest, WritingADeletedRecordOrAnUnknownIdChangesNothing) {
    AddMidiData(library_, "song.mid");
    DeleteMidiData(library_, 1);
    WriteMidiData(library_, 1, TMidiProp{1, "changed", "changed", "", 0});
    WriteMidiData(library_, 5, TMidiProp{5, "changed", "changed", "", 0});
    TMidiProp value;
    ReadMidiData(library_, 1, value);
    // The deleted record can still be read, which is how the test sees that the write did not
    // reach it.
    EXPECT_EQ(value, (TMidiProp{-1, "song.mid", "???", "song.mid", 1}));
    WriteMidiData(library_, -1, TMidiProp{-1, "changed", "", "", 0}); // the library is empty
    EXPECT_EQ(Records().Count(), 0);
}

TEST_F(MidiRecordsTest, DeletingARecordRemovesEveryEntryForItFromEveryAlbum) {
    const std::int32_t a = AddRecord("A");
    const std::int32_t b = AddRecord("B");
    const std::int32_t c = AddRecord("C");
    const std::int32_t first = AddAlbumNamed("first");
    const std::int32_t second = AddAlbumNamed("second");
    // The record to be deleted stands first and again in the middle, so the removal has to go on
    // after its first hit and keep the others in order: b, a, c, b, a becomes a, c, a.
    for (const std::int32_t id : {b, a, c, b, a}) {
        AddAlbumEntry(library_, first, id);
    }
    AddAlbumEntry(library_, second, b);
    AddAlbumEntry(library_, second, c);

    DeleteMidiData(library_, b);
    EXPECT_THAT(EntryIDs(first), ElementsAre(a, c, a));
    EXPECT_THAT(EntryIDs(second), ElementsAre(c));
    EXPECT_THAT(RecordTitles(), ElementsAre("A", "C"));
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.EntryTexts(0), ElementsAre("A", "C", "A"));
    EXPECT_THAT(tree_.EntryTexts(1), ElementsAre("C"));
}

TEST_F(MidiRecordsTest, ADeletedRecordStaysReadableButIsNoLongerSaved) {
    AddRecord("kept");
    const std::int32_t gone = AddRecord("gone");
    DeleteMidiData(library_, gone);
    TMidiProp value;
    ReadMidiData(library_, gone, value);
    EXPECT_EQ(value.Title, "gone");

    std::unique_ptr<TDataModule> saved = SavedAndReadBack();
    auto* source = dynamic_cast<TVessel*>(saved->FindOwnedComponent("SourceVessel"));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->Items().Count(), 1);
    EXPECT_EQ(source->Items().Children(0)->Caption(), "kept");
    // Items are named after their vessel and ID, so this is the name the deleted record 2 had.
    EXPECT_EQ(saved->FindOwnedComponent("SourceVessel_2"), nullptr);
}

// Replacing the record of a file of the same name, in the window's order of calls.
TEST_F(MidiRecordsTest, ReplacementCarriesTitleArtistAndRatingToANewRecordInNoAlbum) {
    const std::int32_t old = AddRecord("Old title", "Old artist", 2);
    AddRecord("other");
    const std::int32_t album = AddAlbumNamed("album");
    AddAlbumEntry(library_, album, old);
    AddAlbumEntry(library_, album, old);
    RefreshMidiList(library_, list_);

    TMidiProp value;
    const std::int32_t found = FindMidiFile(library_, "Old title.mid");
    ASSERT_EQ(found, old);
    ReadMidiData(library_, found, value);
    DeleteMidiData(library_, found);
    AddMidiData(library_, "Old title.mid");
    AppendLastMidi(library_, list_);
    ShowCounts(library_, statusBar_);
    // The new record is the last one, so -1 reaches it without its ID being looked up.
    WriteMidiData(library_, -1, value);
    RefreshMidiList(library_, list_);
    RefreshAlbumTree(library_, tree_);

    const std::int32_t replaced = FindMidiFile(library_, "Old title.mid");
    // IDs 1 and 2 went to the old record and "other", so the replacement cannot get the old ID
    // back.
    EXPECT_EQ(replaced, 3);
    TMidiProp now;
    ReadMidiData(library_, replaced, now);
    EXPECT_EQ(now, (TMidiProp{-1, "Old title", "Old artist", "Old title.mid", 2}));
    EXPECT_THAT(RecordTitles(), ElementsAre("other", "Old title"));
    // Each entry carries the record's rating as its image and its ID as its data: "other" is rated
    // 1 and has ID 2.
    EXPECT_THAT(list_.entries,
                ElementsAre(ListEntry{"other", 1, 2}, ListEntry{"Old title", 2, replaced}));
    // Album entries refer to records by ID, so those of the old record went with it and none point
    // to the new one.
    EXPECT_THAT(EntryIDs(album), IsEmpty());
    ASSERT_EQ(tree_.albums.size(), 1u);
    EXPECT_THAT(tree_.albums[0].children, IsEmpty());
}

// A database whose counter lags behind its items: the next name is taken. The add raises the
// store's error, leaves no nameless item behind, and the next add takes the next free number.
struct TakenNameCase {
    const char* name;
    // Plain function pointers, so the same test can run against either vessel; the lambdas below
    // convert to them because they capture nothing.
    TVessel* (*vessel)(Library& library);
    void (*add)(Library& library, FakeAlbumTree& tree);
};

void PrintTo(const TakenNameCase& c, std::ostream* out) {
    *out << c.name;
}

class TakenNameTest : public LibraryTest, public ::testing::WithParamInterface<TakenNameCase> {};

TEST_P(TakenNameTest, LeavesNoHalfMadeItemAndTheNextAddGoesOn) {
    const TakenNameCase& c = GetParam();
    c.add(library_, tree_);
    c.add(library_, tree_);
    TVessel& vessel = *c.vessel(library_);
    // Two items exist, numbered 1 and 2. With the counter back at 1, the next add tries 2, which
    // is taken.
    vessel.SetPublishedID(1);
    // Emptied so that a node shown by the failing add could not hide among earlier ones.
    tree_.Clear();

    EXPECT_THROW(c.add(library_, tree_), EComponentError);
    ASSERT_EQ(vessel.Items().Count(), 2);
    EXPECT_THAT(tree_.albums, IsEmpty());

    // The failed add has used up number 2, so this one goes on to 3.
    c.add(library_, tree_);
    ASSERT_EQ(vessel.Items().Count(), 3);
    const TCheckStringItem& added = *vessel.Items().Children(2);
    EXPECT_EQ(added.Name(), std::string(vessel.Name()) + "_3");
    EXPECT_EQ(static_cast<const TDataItem&>(added).ID(), 3u);
    // An item left half made by the failure would have no template.
    EXPECT_FALSE(static_cast<const TDataItem&>(added).Template().empty());
}

INSTANTIATE_TEST_SUITE_P(Vessels, TakenNameTest,
                         ::testing::Values(TakenNameCase{"Records", GetSourceVessel,
                                                         [](Library& library, FakeAlbumTree&) {
                                                             AddMidiData(library, "song.mid");
                                                         }},
                                           TakenNameCase{"Albums", GetUserVessel,
                                                         [](Library& library, FakeAlbumTree& tree) {
                                                             AddAlbum(library, "album", tree);
                                                         }}),
                         [](const auto& test) { return test.param.name; });

// Without the vessels, or without any container, every operation quietly does nothing.
class MissingVesselsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        RegisterStoreClasses();
        // True gives the library a module without vessels, false no module at all.
        library_.SetContainer(GetParam() ? &empty_ : nullptr);
    }
    // empty_ is declared after library_ and destroyed before it, so the library must let go of it
    // here.
    void TearDown() override { library_.SetContainer(nullptr); }
    Library library_;
    TDataModule empty_{nullptr};
};

TEST_P(MissingVesselsTest, OperationsDoNothing) {
    FakeRecordList list(library_);
    // The list starts with one entry, so finding it empty at the end shows that refreshing clears
    // it even without records to show.
    list.AppendEntry(0, 1);
    FakeAlbumTree tree;
    FakeStatusBar statusBar;
    AddMidiData(library_, "song.mid");
    EXPECT_EQ(FindMidiFile(library_, "song.mid"), -1);
    EXPECT_EQ(GetTemplateIndex(library_, "Midi", "File"), -1);
    WriteMidiData(library_, -1, TMidiProp{});
    DeleteMidiData(library_, 1);
    AddAlbum(library_, "album", tree);
    AddAlbumEntry(library_, 1, 1);
    DeleteAlbumItem(library_, 1, -1);
    MoveAlbumUp(library_, 1);
    MoveAlbumDown(library_, 1);
    RefreshMidiList(library_, list);
    AppendLastMidi(library_, list);
    RefreshAlbumTree(library_, tree);
    ShowCounts(library_, statusBar);
    EXPECT_THAT(list.entries, IsEmpty());
    EXPECT_THAT(tree.albums, IsEmpty());
    EXPECT_THAT(statusBar.panels, IsEmpty());
    // No add may create a vessel or an item in the empty module.
    EXPECT_EQ(empty_.ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, MissingVesselsTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Empty" : "None"; });

} // namespace
} // namespace velmo::testing
