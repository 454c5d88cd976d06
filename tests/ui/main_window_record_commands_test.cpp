// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"
#include "playback/playback_controller.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/record_list_model.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QAction>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <ostream>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;

// Four records, the last one unmarked, and two albums: 日本の歌 holds 1 and 2, 冬 holds 2 and 4.
class RecordCommands : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海", "宮城道雄", 0},
                      {"kojo.mid", "荒城の月", "滝廉太郎", 1},
                      {"sakura.mid", "さくら", "???", 2},
                      {"yuki.mid", "雪", "文部省", 1, false}},
                     {{"日本の歌", {1, 2}, true}, {"冬", {2, 4}, true}});
        std::filesystem::create_directories(LibraryFolder());
        // Only kojo.mid exists on disk, since the delete test checks that this file outlives its
        // record. Playing needs no real files, as the device is scripted.
        std::ofstream(LibraryFolder() / "kojo.mid") << "MThd";
        Start();
    }

    void Show() {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it, so a
        // test goes on after Show() even if the window was never exposed.
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Takes a row of the list as shown, not a record ID, and answers in viewport coordinates,
    // which the simulated mouse events need.
    QPoint EntryCentre(int row) const {
        return window_->Controls()
            .recordList->visualRect(window_->RecordEntries().index(row))
            .center();
    }
};

TEST_F(RecordCommands, DeleteAsksWithTheTitleAndTakesTheRecordOutOfEveryAlbum) {
    // Row 1 is record 2, which is in both albums, so one deletion has to change both tree lines.
    SelectRecordRow(1);
    prompter_.confirmAnswers = {true};
    window_->Controls().recordDeleteButton->click();

    EXPECT_THAT(Asked(Kind::Confirm), ElementsAre("荒城の月\r\n削除してよろしいですか?"));
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "さくら"));
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海]", "冬[雪]"));
    // The counts leave the record out at once; its file stays in the library folder.
    EXPECT_EQ(Panel(6), "     2");
    // The total falls from 4 to 3 and the marked count from 3 to 2.
    EXPECT_EQ(Panel(7), "/    3");
    EXPECT_TRUE(std::filesystem::exists(LibraryFolder() / "kojo.mid"));

    // Showing all marks the unmarked 雪 as well, which gives 3 of 3. The deleted record must not
    // come back with it.
    window_->Controls().showAllRecordsButton->click();
    EXPECT_EQ(Panel(6), "     3");
    EXPECT_EQ(Panel(7), "/    3");
}

TEST_F(RecordCommands, DeleteAnsweredNoChangesNothing) {
    SelectRecordRow(0);
    prompter_.confirmAnswers = {false};
    // This goes through the menu item, while the test above uses the button; both must ask the
    // same question.
    window_->Controls().recordDeleteItem->trigger();
    EXPECT_THAT(Asked(Kind::Confirm), ElementsAre("春の海\r\n削除してよろしいですか?"));
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "荒城の月", "さくら"));
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "冬[荒城の月,雪]"));
}

// One way of playing combined with one row to delete. The row is an index into the full list of
// four, where row n holds record n + 1.
struct RefusalCase {
    const char* name;
    bool albumPlay;
    int deletedRow; // of the record list, once every record is shown
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct. The other PrintTo overloads below serve the
// same purpose.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class DeleteDuringPlay : public RecordCommands,
                         public ::testing::WithParamInterface<RefusalCase> {};

// The record that plays, and a record that waits in the album being played, cannot be deleted:
// only the guard's message is shown, the confirmation is not asked.
TEST_P(DeleteDuringPlay, IsRefusedWithTheGuardsMessageOnly) {
    // 雪 starts unmarked and has no row until every record is shown, and the queued case deletes
    // row 3.
    window_->Controls().showAllRecordsButton->click();
    if (GetParam().albumPlay) {
        // Node 1 is the album 冬, which queues records 2 and 4: record 2 plays while record 4
        // waits.
        SelectTreeNode(1);
        window_->Controls().albumPlayButton->click();
        ASSERT_EQ(window_->Playback().State(), PlayState::AlbumPlaying);
    } else {
        SelectRecordRow(0);
        window_->Controls().recordPlayButton->click();
        ASSERT_EQ(window_->Playback().State(), PlayState::SinglePlaying);
    }
    SelectRecordRow(GetParam().deletedRow);
    // A yes is ready in case the question is asked, so a missing guard would really delete the
    // record and the checks below would fail.
    prompter_.confirmAnswers = {true};
    window_->Controls().recordDeleteButton->click();
    EXPECT_THAT(prompter_.Kinds(), ElementsAre(Kind::Message));
    EXPECT_THAT(Asked(Kind::Message), ElementsAre(kRecordInUseMessage));
    EXPECT_EQ(ListCaptions().size(), 4u);
}

// Row 0 is record 1, playing on its own. With the album playing, row 1 is record 2, the current
// entry, and row 3 is record 4, still waiting in the queue.
INSTANTIATE_TEST_SUITE_P(Plays, DeleteDuringPlay,
                         ::testing::Values(RefusalCase{"SinglePlayedRecord", false, 0},
                                           RefusalCase{"AlbumCurrentEntry", true, 1},
                                           RefusalCase{"AlbumQueuedEntry", true, 3}),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) {
                             return param.param.name;
                         });

// Nothing is selected after the start, so each command must return before it opens a dialog or
// changes the tree. The three captions are the marked records.
TEST_F(RecordCommands, CommandsThatNeedASelectedRecordDoNothingWithoutOne) {
    const auto before = TreeLines();
    window_->Controls().recordDeleteButton->click();
    window_->Controls().recordPropertiesButton->click();
    window_->Controls().recordPropertiesItem->trigger();
    window_->Controls().albumsHoldingRecordButton->click();
    EXPECT_THAT(prompter_.asked, IsEmpty());
    EXPECT_EQ(TreeLines(), before);
    EXPECT_EQ(ListCaptions().size(), 3u);
}

// The dialog opens with the record as stored; on OK the record, its list entry and its nodes in
// every album show the new title and face. The counts stay as they were.
TEST_F(RecordCommands, PropertiesWriteTheRecordAndRebuildListAndTree) {
    SelectRecordRow(1);
    // The prompter calls this in place of the dialog, passing the record it would show. Returning
    // a value stands for OK.
    prompter_.propertiesAnswer = [](const TMidiProp& record) {
        TMidiProp edited = record;
        edited.Title = "荒城の月 (独唱)";
        edited.Artist = "土井晩翠";
        edited.Rating = 2;
        edited.ID = 99; // the command writes under the record's own ID whatever comes back
        return std::optional<TMidiProp>(edited);
    };
    window_->Controls().recordPropertiesButton->click();

    // This must be an ASSERT, because the next line reads the first entry of asked, which does not
    // exist if no dialog was opened.
    ASSERT_THAT(prompter_.Kinds(), ElementsAre(Kind::Properties));
    const TMidiProp& shown = prompter_.asked[0].record;
    EXPECT_EQ(shown.Title, "荒城の月");
    EXPECT_EQ(shown.Artist, "滝廉太郎");
    EXPECT_EQ(shown.File, "kojo.mid");
    EXPECT_EQ(shown.Rating, 1);

    TMidiProp stored;
    // Reading record 2 back from the database content shows that the changes went under the
    // record's own ID and not under the 99 set in the answer.
    ReadMidiData(Content(), 2, stored);
    EXPECT_EQ(stored.Title, "荒城の月 (独唱)");
    EXPECT_EQ(stored.Artist, "土井晩翠");
    EXPECT_EQ(stored.Rating, 2);
    EXPECT_EQ(stored.File, "kojo.mid");
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "荒城の月 (独唱)", "さくら"));
    // The list uses the rating itself as the image index, so the new rating 2 gives 2. The tree
    // entry checked below gives 3, because image 0 there is the album disc.
    EXPECT_EQ(window_->RecordEntries().index(1).data(RecordListModel::kImageIndexRole).toInt(), 2);
    EXPECT_THAT(TreeLines(),
                ElementsAre("日本の歌[春の海,荒城の月 (独唱)]", "冬[荒城の月 (独唱),雪]"));
    // The second album, 冬, has the edited record as its first entry.
    const QModelIndex album = window_->AlbumNodes().index(1, 0);
    EXPECT_EQ(
        window_->AlbumNodes().index(0, 0, album).data(AlbumTreeModel::kImageIndexRole).toInt(), 3);
    EXPECT_EQ(Panel(6), "     3");
}

TEST_F(RecordCommands, PropertiesCancelledWriteNothing) {
    SelectRecordRow(0);
    // No answer is set for the properties dialog, which the prompter treats as Cancel.
    window_->Controls().recordPropertiesItem->trigger();
    ASSERT_THAT(prompter_.Kinds(), ElementsAre(Kind::Properties));
    TMidiProp stored;
    ReadMidiData(Content(), 1, stored);
    EXPECT_EQ(stored.Title, "春の海");
    EXPECT_EQ(stored.Artist, "宮城道雄");
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "荒城の月", "さくら"));
}

// The selection holds one flag for each rating 0 to 2, then the text to find in the artist, then
// the text to find in the title.
struct SelectionCase {
    const char* name;
    TSelection selection;
    std::vector<std::string> listed;
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.name;
}

class Selection : public RecordCommands, public ::testing::WithParamInterface<SelectionCase> {};

// The selection starts from no marks: a record is listed when its rating is chosen and its
// artist and title contain the texts; the counts follow, the tree is left alone.
TEST_P(Selection, MarksAndListsTheChosenRecords) {
    // One answer is queued for one dialog. The cancelled test further down queues none.
    prompter_.selectionAnswers = {GetParam().selection};
    window_->Controls().selectRecordsButton->click();
    EXPECT_THAT(prompter_.Kinds(), ElementsAre(Kind::Selection));
    EXPECT_EQ(ListCaptions(), GetParam().listed);
    char marked[8];
    // Pads the count to six places like the panel does: two matches give five blanks and a 2. With
    // the terminator that takes seven of the eight bytes.
    std::snprintf(marked, sizeof marked, "%6zu", GetParam().listed.size());
    EXPECT_EQ(Panel(6), marked);
    EXPECT_EQ(Panel(7), "/    4");
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "冬[荒城の月,雪]"));
}

// Records with rating 1 are 荒城の月 and 雪, but only the artist of 雪, 文部省, contains 文部, so that case
// lists one record. 雪 was unmarked at the start and still appears, because the old marks do not
// limit the search. The case with no match must empty the list and show a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Choices, Selection,
    ::testing::Values(
        SelectionCase{
            "EveryRating", {{true, true, true}, "", ""}, {"春の海", "荒城の月", "さくら", "雪"}},
        SelectionCase{"OnlyRatingZero", {{true, false, false}, "", ""}, {"春の海"}},
        SelectionCase{"RatingOneByArtist", {{false, true, false}, "文部", ""}, {"雪"}},
        SelectionCase{"ByTitle", {{true, true, true}, "", "の"}, {"春の海", "荒城の月"}},
        SelectionCase{"ArtistAndTitle", {{true, true, true}, "???", "ら"}, {"さくら"}},
        SelectionCase{"NothingMatches", {{true, true, true}, "ベートーヴェン", ""}, {}}),
    [](const ::testing::TestParamInfo<SelectionCase>& param) { return param.param.name; });

TEST_F(RecordCommands, CancelledSelectionLeavesMarksListAndCounts) {
    window_->Controls().selectRecordsButton->click();
    EXPECT_THAT(prompter_.Kinds(), ElementsAre(Kind::Selection));
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "荒城の月", "さくら"));
    // The count of 3 is the one from the start; a selection that cleared the marks before asking
    // would show here.
    EXPECT_EQ(Panel(6), "     3");
}

// Ordering rearranges every record, listed or not; the list shows the marked ones in the new
// order, and showing all of them keeps it.
TEST_F(RecordCommands, OrderingAndShowAll) {
    // Only one answer is queued, so the second press of the sort button at the end finds none and
    // counts as cancelled.
    prompter_.sortAnswers = {TSortChoice{0, false}};
    window_->Controls().sortRecordsButton->click();
    EXPECT_THAT(prompter_.Kinds(), ElementsAre(Kind::Sort));
    // The ratings now run 2, 1, 0 down the list. The unmarked 雪 was ordered too but is not shown
    // yet.
    EXPECT_THAT(ListCaptions(), ElementsAre("さくら", "荒城の月", "春の海"));
    EXPECT_EQ(Panel(6), "     3");

    window_->Controls().showAllRecordsButton->click();
    // 雪 appears between さくら and 荒城の月 rather than at the end, which proves that it was moved while
    // it was hidden. It shares rating 1 with 荒城の月 and comes before it.
    EXPECT_THAT(ListCaptions(), ElementsAre("さくら", "雪", "荒城の月", "春の海"));
    EXPECT_EQ(Panel(6), "     4");
    // Album entries keep their order.
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "冬[荒城の月,雪]"));

    window_->Controls().sortRecordsButton->click(); // cancelled
    EXPECT_THAT(ListCaptions(), ElementsAre("さくら", "雪", "荒城の月", "春の海"));
}

// One mouse press on an entry; armed is whether the list should be ready to drag while the button
// is still down.
struct PressCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool doubleClick;
    bool armed;
};

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

class DragStart : public RecordCommands, public ::testing::WithParamInterface<PressCase> {};

// Only a plain press of the left button on an entry prepares a drag; every press still selects
// the entry the way the list does.
TEST_P(DragStart, OnlyAPlainLeftPressPreparesADrag) {
    Show();
    QWidget* viewport = window_->Controls().recordList->viewport();
    const QPoint entry = EntryCentre(1);
    if (GetParam().doubleClick) {
        // A complete click comes first, as in a real double click, so the double-click event that
        // follows is the second press.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, entry);
        QTest::mouseDClick(viewport, GetParam().button, GetParam().modifiers, entry);
    } else {
        QTest::mousePress(viewport, GetParam().button, GetParam().modifiers, entry);
    }
    EXPECT_EQ(window_->Controls().recordList->DragArmed(), GetParam().armed);
    // Row 1 holds record 2, and it must be selected whichever button or modifier was used, even
    // when no drag is prepared.
    EXPECT_EQ(window_->Controls().recordList->SelectedData(), std::optional<std::int32_t>(2));
    QTest::mouseRelease(viewport, GetParam().button, GetParam().modifiers, entry);
    // Letting the button go must clear the armed state in every case, or a later mouse move could
    // start a drag with no button held.
    EXPECT_FALSE(window_->Controls().recordList->DragArmed());
}

INSTANTIATE_TEST_SUITE_P(
    Presses, DragStart,
    ::testing::Values(PressCase{"Left", Qt::LeftButton, {}, false, true},
                      PressCase{"LeftWithCtrl", Qt::LeftButton, Qt::ControlModifier, false, false},
                      PressCase{"LeftWithShift", Qt::LeftButton, Qt::ShiftModifier, false, false},
                      PressCase{"LeftWithAlt", Qt::LeftButton, Qt::AltModifier, false, false},
                      PressCase{"Right", Qt::RightButton, {}, false, false},
                      PressCase{"SecondPressOfADoubleClick", Qt::LeftButton, {}, true, false}),
    [](const ::testing::TestParamInfo<PressCase>& param) { return param.param.name; });

TEST_F(RecordCommands, APressBesideTheEntriesWithNothingSelectedPreparesNoDrag) {
    // The viewport has its real height only once the window is laid out, and the point below is
    // measured from that height.
    Show();
    QWidget* viewport = window_->Controls().recordList->viewport();
    const QPoint below(5, viewport->height() - 5);
    // Guards the premise: if the entries ever filled the view, the point would hit one of them and
    // the test would check the wrong thing.
    ASSERT_FALSE(window_->Controls().recordList->indexAt(below).isValid());
    QTest::mousePress(viewport, Qt::LeftButton, {}, below);
    EXPECT_FALSE(window_->Controls().recordList->DragArmed());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
}

} // namespace
} // namespace velmo
