// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"
#include "library/marking.h"
#include "library_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how records and albums get and lose their marks, and what the marks let through. Each
// test starts with five marked records, numbered 1 to 5 in the order they are added, with ratings
// from 0 to 2 and texts that differ in case and script. Marking by rating only adds marks and the
// text filters only take them away, so a selection clears all marks, marks by rating and then
// filters.
class MarkingTest : public LibraryTest {
protected:
    MarkingTest() {
        AddRecord("Alpha", "XABCY", 0);
        AddRecord("Beta", "???", 1);
        AddRecord("ソング", "作曲者 abc", 2);
        AddRecord("gamma beta", "", 1);
        AddRecord("Delta", "ÄBC", 2);
    }
};

// The selection dialog's sequence: ratings chosen, then the texts given.
struct SelectionCase {
    const char* name;
    // The index is the rating: {true, false, true} marks records rated 0 or 2.
    bool ratings[3];
    // An empty artist or title means that its filter is not run.
    const char* artist;
    const char* title;
    std::vector<std::string> marked;
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectionTest : public MarkingTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, MarksRecordsOfAChosenRatingWhoseArtistAndTitleContainTheTexts) {
    const SelectionCase& c = GetParam();
    // The fixture's records are all marked, and CheckByRating would leave those marks standing.
    UncheckAllMidi(library_);
    CheckByRating(library_, c.ratings[0], c.ratings[1], c.ratings[2]);
    // Filtering by an empty text would unmark every record.
    if (*c.artist != '\0') {
        FilterByArtist(library_, c.artist);
    }
    if (*c.title != '\0') {
        FilterByTitle(library_, c.title);
    }
    EXPECT_EQ(MarkedTitles(), c.marked);
}

// In ArtistAndTitle all five records are marked first, "abc" then leaves Alpha and ソング, and "ソ"
// leaves ソング alone.
INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionTest,
    ::testing::Values(
        SelectionCase{"AllRatings",
                      {true, true, true},
                      "",
                      "",
                      {"Alpha", "Beta", "ソング", "gamma beta", "Delta"}},
        SelectionCase{"NoRating", {false, false, false}, "", "", {}},
        SelectionCase{"RatingZero", {true, false, false}, "", "", {"Alpha"}},
        SelectionCase{
            "RatingsZeroAndTwo", {true, false, true}, "", "", {"Alpha", "ソング", "Delta"}},
        SelectionCase{"ArtistIgnoresCase", {true, true, true}, "abc", "", {"Alpha", "ソング"}},
        SelectionCase{"ArtistBeyondAscii", {true, true, true}, "äbc", "", {"Delta"}},
        SelectionCase{"ArtistJapanese", {true, true, true}, "作曲", "", {"ソング"}},
        SelectionCase{"TitleIgnoresCase", {true, true, true}, "", "BETA", {"Beta", "gamma beta"}},
        SelectionCase{"TitleAndRating", {false, true, false}, "", "beta", {"Beta", "gamma beta"}},
        SelectionCase{"ArtistAndTitle", {true, true, true}, "abc", "ソ", {"ソング"}},
        SelectionCase{"NothingMatches", {true, true, true}, "zzz", "", {}}),
    [](const auto& test) { return test.param.name; });

TEST_F(MarkingTest, CheckByRatingClearsNoMark) {
    CheckByRating(library_, false, false, false);
    EXPECT_EQ(MarkedTitles().size(), 5u);
    Records().Children(0)->SetTag(7); // a rating no flag matches
    UncheckAllMidi(library_);
    CheckByRating(library_, true, true, true);
    EXPECT_THAT(MarkedTitles(), ElementsAre("Beta", "ソング", "gamma beta", "Delta"));
}

TEST_F(MarkingTest, FiltersNeverMarkAnUnmarkedRecord) {
    // Alpha's artist "XABCY" contains the text, so only its missing mark can keep it out.
    Records().Children(0)->SetChecked(false);
    FilterByArtist(library_, "abc");
    EXPECT_THAT(MarkedTitles(), ElementsAre("ソング"));
}

TEST_F(MarkingTest, AnEmptyTextUnmarksEveryRecord) {
    FilterByTitle(library_, "");
    EXPECT_THAT(MarkedTitles(), IsEmpty());
    // The title filter has cleared every mark, so without new ones the second check would pass
    // whatever FilterByArtist does.
    CheckAllMidi(library_);
    FilterByArtist(library_, "");
    EXPECT_THAT(MarkedTitles(), IsEmpty());
}

TEST_F(MarkingTest, ATextMatchesOnlyWholeCharacters) {
    // In the old double-byte code page the second byte of ソ is a backslash.
    AddRecord("ソ", "???", 1);
    AddRecord("ソ\\", "???", 1);
    // A search by bytes in that code page would also keep ソ and ソング.
    FilterByTitle(library_, "\\");
    EXPECT_THAT(MarkedTitles(), ElementsAre("ソ\\"));
}

TEST_F(MarkingTest, AlbumsHoldingARecordAreExactlyTheMarkedOnes) {
    const std::int32_t record = 2;
    // Starts unmarked while the other two start marked, so the call has to set one mark and clear
    // another.
    const std::int32_t holds = AddAlbumNamed("holds", false);
    AddAlbumNamed("without");
    const std::int32_t twice = AddAlbumNamed("twice");
    AddAlbumEntry(library_, holds, 1);
    AddAlbumEntry(library_, holds, record);
    AddAlbumEntry(library_, twice, record);
    AddAlbumEntry(library_, twice, record);

    CheckAlbumsHolding(library_, record);
    // The tree shows marked albums only, which makes the marks visible here.
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.AlbumTexts(), ElementsAre("holds", "twice"));

    // Record 5 is in no album, so the marks of the call before must go too.
    CheckAlbumsHolding(library_, 5);
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.AlbumTexts(), IsEmpty());

    CheckAllAlbums(library_);
    RefreshAlbumTree(library_, tree_);
    EXPECT_THAT(tree_.AlbumTexts(), ElementsAre("holds", "without", "twice"));
}

} // namespace
} // namespace velmo::testing
