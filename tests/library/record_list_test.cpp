// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/record_list.h"
#include "library_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

using RecordListTest = LibraryTest;

// Checks how library records reach the visible list and how their counts reach the status bar.
// Refreshing replaces the list with the marked records, appending adds the last record whatever
// its mark, and the counts go to fixed panels. Here the stale entry must vanish, and "three" keeps
// number 3 although "hidden" is not listed.
TEST_F(RecordListTest, RefreshListsTheMarkedRecordsInLibraryOrder) {
    list_.AppendEntry(0, 99);
    AddRecord("one", "???", 0);
    AddRecord("hidden", "???", 1, false);
    AddRecord("three", "???", 2);
    RefreshMidiList(library_, list_);
    EXPECT_THAT(list_.entries, ElementsAre(ListEntry{"one", 0, 1}, ListEntry{"three", 2, 3}));
}

TEST_F(RecordListTest, AppendLastAddsTheLastRecordMarkedOrNot) {
    // With an empty library there is no last record, and the list must stay empty.
    AppendLastMidi(library_, list_);
    EXPECT_THAT(list_.entries, IsEmpty());
    AddRecord("one");
    AddRecord("hidden", "???", 0, false);
    RefreshMidiList(library_, list_);
    AppendLastMidi(library_, list_);
    EXPECT_THAT(list_.entries, ElementsAre(ListEntry{"one", 1, 1}, ListEntry{"hidden", 0, 2}));
}

struct CountsCase {
    const char* name;
    int records;
    int markedRecords;
    int albums;
    int markedAlbums;
    const char* panel3;
    const char* panel4;
    const char* panel6;
    const char* panel7;
};

void PrintTo(const CountsCase& c, std::ostream* out) {
    *out << c.name;
}

class ShowCountsTest : public RecordListTest, public ::testing::WithParamInterface<CountsCase> {};

TEST_P(ShowCountsTest, WritesMarkedAndTotalCountsRightAligned) {
    const CountsCase& c = GetParam();
    for (int i = 0; i < c.records; ++i) {
        // Marks the first markedRecords records: with 40 and 12, records 0 to 11 are marked.
        AddRecord("r", "???", 1, i < c.markedRecords);
    }
    for (int i = 0; i < c.albums; ++i) {
        AddAlbumNamed("a", i < c.markedAlbums);
    }
    // This text must survive, and ElementsAre also fails if a panel outside the expected ones is
    // written.
    statusBar_.SetPanelText(0, "playback");
    ShowCounts(library_, statusBar_);
    EXPECT_THAT(statusBar_.panels,
                ElementsAre(Pair(0, "playback"), Pair(3, c.panel3), Pair(4, c.panel4),
                            Pair(6, c.panel6), Pair(7, c.panel7)));
}

// Numbers are padded to six characters, or to five behind the slash: 12 of 40 gives "    12" and
// "/   40".
INSTANTIATE_TEST_SUITE_P(
    Libraries, ShowCountsTest,
    ::testing::Values(CountsCase{"Mixed", 40, 12, 3, 1, "     1", "/    3", "    12", "/   40"},
                      CountsCase{"Empty", 0, 0, 0, 0, "     0", "/    0", "     0", "/    0"},
                      CountsCase{"AlbumsWithoutRecords", 0, 0, 2, 2, "     2", "/    2", "     0",
                                 "/    0"},
                      CountsCase{"AllMarked", 7, 7, 1, 0, "     0", "/    1", "     7", "/    7"}),
    [](const auto& test) { return test.param.name; });

TEST_F(RecordListTest, CountsWithoutAlbumVesselWriteOnlyTheRecordPanels) {
    AddRecord("r");
    // Without this vessel panels 3 and 4 must stay unwritten, not show zero, while the record
    // counts still appear.
    delete container_->FindOwnedComponent("UserVessel");
    ShowCounts(library_, statusBar_);
    EXPECT_THAT(statusBar_.panels, ElementsAre(Pair(6, "     1"), Pair(7, "/    1")));
}

} // namespace
} // namespace velmo::testing
