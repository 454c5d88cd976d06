// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "playback/playback_controller.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_model.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QFile>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;
using test::FileBytes;

using StartUp = WindowTest;

// Both count panels have a fixed width: the records shown are right-aligned in six places, and the
// total is a slash followed by five places. Zero therefore reads as five blanks and a 0, and the
// exact strings matter. An absent database counts as an empty library, so the prompter must not
// have been asked anything.
TEST_F(StartUp, WithoutDatabaseShowsEmptyViewsAndZeroCounts) {
    Start();
    EXPECT_THAT(ListCaptions(), IsEmpty());
    EXPECT_THAT(TreeLines(), IsEmpty());
    EXPECT_EQ(Panel(6), "     0");
    EXPECT_EQ(Panel(7), "/    0");
    EXPECT_THAT(prompter_.asked, IsEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(LibraryFolder()));
    EXPECT_EQ(window_->Playback().State(), PlayState::Idle);
}

TEST_F(StartUp, WithStoredLibraryShowsMarkedRecordsAlbumsAndCounts) {
    // Record IDs follow the order of this list, starting at 1, and the albums refer to them. A
    // trailing false unmarks an entry: b.mid stays out of the list and the third album stays out
    // of the tree, yet both still count in the totals. The flag right after an album's record IDs
    // is whether its node starts expanded.
    StoreLibrary({{"a.mid", "春の海", "宮城道雄", 0},
                  {"b.mid", "隠れた曲", "???", 1, false},
                  {"c.mid", "荒城の月", "滝廉太郎", 2}},
                 {{"日本の歌", {1, 3}, true},
                  {"閉じたアルバム", {3}, false},
                  {"隠れたアルバム", {1}, true, false}});
    Start();

    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "荒城の月"));
    const RecordListModel& list = window_->RecordEntries();
    EXPECT_EQ(list.index(0).data(RecordListModel::kDataRole).toInt(), 1);
    // The second row is c.mid, record 3, because the unmarked record 2 has no row. In the list the
    // image index equals the rating, here 2.
    EXPECT_EQ(list.index(1).data(RecordListModel::kImageIndexRole).toInt(), 2);

    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "閉じたアルバム[荒城の月]"));
    const AlbumTreeModel& tree = window_->AlbumNodes();
    EXPECT_TRUE(window_->Controls().albumTree->isExpanded(tree.index(0, 0)));
    EXPECT_FALSE(window_->Controls().albumTree->isExpanded(tree.index(1, 0)));
    // Album nodes show the disc, entries the face of their record's rating.
    EXPECT_EQ(tree.index(0, 0).data(AlbumTreeModel::kImageIndexRole).toInt(), 0);
    // In the tree, image 0 is taken by the disc, so a face is the rating plus one: 春の海 has rating
    // 0 and shows image 1.
    EXPECT_EQ(tree.index(0, 0, tree.index(0, 0)).data(AlbumTreeModel::kImageIndexRole).toInt(), 1);

    // Panels 3 and 4 count albums, panels 6 and 7 records. Each pair reads 2 of 3 here because one
    // album and one record are unmarked.
    EXPECT_EQ(Panel(3), "     2");
    EXPECT_EQ(Panel(4), "/    3");
    EXPECT_EQ(Panel(6), "     2");
    EXPECT_EQ(Panel(7), "/    3");
    EXPECT_EQ(Panel(5), "");
    EXPECT_EQ(Panel(8), "");
}

TEST_F(StartUp, LibraryFolderThatCannotBeMadeLeavesAUsableClosableWindow) {
    StoreLibrary({{"a.mid", "残る曲"}});
    // The bytes are taken before anything is started, so the last check can prove that closing a
    // window that never loaded the database did not write an empty library over it.
    const std::string stored = FileBytes(DatabaseFile());
    std::filesystem::remove_all(LibraryFolder());
    std::ofstream(LibraryFolder()) << "a file where the folder belongs";

    Start();
    EXPECT_THAT(Asked(Kind::Error), ElementsAre(LibraryFolder().string() +
                                                " を作成できません: 同じ名前のファイルがあります"));
    EXPECT_FALSE(window_->DatabaseLoaded());
    EXPECT_THAT(ListCaptions(), IsEmpty());

    // Every button does nothing harmful and raises nothing.
    for (TSpeedButton* button : window_->findChildren<TSpeedButton*>()) {
        if (button != window_->Controls().helpButton &&
            button != window_->Controls().volumeButton) {
            button->click();
        }
    }
    // The one error is still the one raised by Start(); no click added another.
    EXPECT_EQ(Asked(Kind::Error).size(), 1u);

    EXPECT_TRUE(RequestClose());
    EXPECT_EQ(FileBytes(DatabaseFile()), stored);
}

using Shutdown = WindowTest;

TEST_F(Shutdown, FailedSaveKeepsTheWindowOpenAndALaterCloseSaves) {
    Start();
    AddFile(MakeSourceFile("song.mid"));
    // A folder with something in it where the database file goes cannot be replaced by a file.
    std::filesystem::create_directories(DatabaseFile() / "in the way");

    EXPECT_FALSE(RequestClose());
    // The library stays in memory after the failed save, so the song is still listed and a later
    // close can write it.
    ASSERT_EQ(Asked(Kind::Error).size(), 1u);
    EXPECT_THAT(ListCaptions(), ElementsAre("song.mid"));

    std::filesystem::remove_all(DatabaseFile());
    EXPECT_TRUE(RequestClose());
    // The count is still 1, so the second close saved without raising a new error.
    EXPECT_EQ(Asked(Kind::Error).size(), 1u);
    ASSERT_TRUE(std::filesystem::is_regular_file(DatabaseFile()));

    // The first window is destroyed before the next one starts, so the caption checked below can
    // only come from the saved database.
    window_.reset();
    Start();
    EXPECT_THAT(ListCaptions(), ElementsAre("song.mid"));
}

TEST_F(Shutdown, CloseReleasesThePlayQueue) {
    StoreLibrary({{"a.mid", "一"}, {"b.mid", "二"}}, {{"アルバム", {1, 2}}});
    Start();
    SelectTreeNode(0);
    window_->Controls().albumPlayButton->click();
    // Without a queue at this point, the check after the close would pass without proving
    // anything.
    ASSERT_TRUE(window_->Playback().PlayQueue().has_value());

    EXPECT_TRUE(RequestClose());
    EXPECT_FALSE(window_->Playback().PlayQueue().has_value());
}

TEST_F(Shutdown, LogOutSaveReportsAFailureAndAsksToStay) {
    Start();
    AddFile(MakeSourceFile("song.mid"));
    std::filesystem::create_directories(DatabaseFile() / "in the way");
    // The argument says whether a box may be shown. Both calls return false while the folder
    // blocks the save, but only the first adds an error.
    EXPECT_FALSE(window_->SaveForLogOut(true));
    EXPECT_EQ(Asked(Kind::Error).size(), 1u);
    EXPECT_FALSE(window_->SaveForLogOut(false));
    EXPECT_EQ(Asked(Kind::Error).size(), 1u) << "no box when the session forbids interaction";

    std::filesystem::remove_all(DatabaseFile());
    EXPECT_TRUE(window_->SaveForLogOut(true));
    EXPECT_TRUE(std::filesystem::is_regular_file(DatabaseFile()));
}

} // namespace
} // namespace velmo
