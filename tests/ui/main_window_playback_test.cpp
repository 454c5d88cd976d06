// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playback_controller.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_model.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QAction>
#include <QTest>
#include <gmock/gmock.h>

namespace velmo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;

class PlayBar : public WindowTest {
protected:
    // The device is scripted and keyed by full path, so these tests need no MIDI files on disk.
    // The log is emptied last, which leaves only the commands a test causes itself.
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月"}}, {{"日本の歌", {1, 2}}});
        Start();
        // The length is packed as hours, minutes, seconds and frames. The length panel shows only
        // minutes and seconds, so 1, 4, 5, 7 reads 04:05.
        device_.SetLength(FileInLibrary("haru.mid"), PackSmpte24(1, 4, 5, 7));
        device_.TakeLog();
    }
    std::string FileInLibrary(const std::string& file) const {
        return (LibraryFolder() / file).string();
    }
};

TEST_F(PlayBar, PlaysTheSelectedRecordAndStops) {
    SelectRecordRow(0);
    window_->Controls().recordPlayButton->click();
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_THAT(device_.TakeLog(), Contains("SetFileName " + FileInLibrary("haru.mid")));
    EXPECT_TRUE(device_.PlayPending());
    EXPECT_EQ(Panel(1), "04:05");
    EXPECT_EQ(Panel(2), "春の海");

    // The position is set by hand and the display refreshed directly, so the test does not wait
    // for a timer. Minute 1 and second 9 read 01:09.
    device_.SetPosition(PackSmpte24(0, 1, 9, 0));
    window_->ShowElapsedTime();
    EXPECT_EQ(Panel(0), "01:09");

    // The end of the file starts it again.
    device_.EndPlay();
    // The events have to run before the effect of the ended play is checked, here and in the album
    // test below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(device_.PlayPending());

    window_->Controls().recordStopButton->click();
    EXPECT_EQ(window_->Playback().State(), PlayState::Stopped);
    EXPECT_THAT(device_.TakeLog(), Contains("Stop"));
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

TEST_F(PlayBar, AlbumPlayGoesThroughTheEntriesAndPausesAndResumes) {
    SelectTreeNode(0);
    window_->Controls().albumPlayButton->click();
    EXPECT_EQ(window_->Playback().State(), PlayState::AlbumPlaying);
    // The queue holds record IDs in album order, not list rows.
    EXPECT_THAT(*window_->Playback().PlayQueue(), ElementsAre(1, 2));
    EXPECT_EQ(Panel(2), "春の海");

    device_.EndPlay();
    QCoreApplication::processEvents();
    EXPECT_EQ(Panel(2), "荒城の月");

    window_->Controls().albumPauseButton->click();
    EXPECT_EQ(window_->Playback().State(), PlayState::AlbumPaused);
    // Pausing goes through the button and resuming through the play menu item, so both ways in
    // must act on the same playback state.
    window_->Controls().albumPlayItem->trigger();
    EXPECT_EQ(window_->Playback().State(), PlayState::AlbumPlaying);

    // Stop from the album side's own button.
    window_->Controls().albumStopButton->click();
    EXPECT_EQ(window_->Playback().State(), PlayState::Stopped);
}

TEST_F(PlayBar, DoubleClicksPlay) {
    // The window has to be exposed first, so that the views are laid out and the rectangles below
    // give real positions.
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    const QPoint entry =
        window_->Controls().recordList->visualRect(window_->RecordEntries().index(1)).center();
    // The click goes to the viewport because visualRect() answers in viewport coordinates and item
    // views receive their mouse events there.
    QTest::mouseDClick(window_->Controls().recordList->viewport(), Qt::LeftButton, {}, entry);
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_EQ(Panel(2), "荒城の月");

    const QPoint album =
        window_->Controls().albumTree->visualRect(window_->AlbumNodes().index(0, 0)).center();
    // The record is still playing here. Double-clicking the album replaces it and starts at the
    // album's first entry.
    QTest::mouseDClick(window_->Controls().albumTree->viewport(), Qt::LeftButton, {}, album);
    EXPECT_EQ(window_->Playback().State(), PlayState::AlbumPlaying);
    EXPECT_EQ(Panel(2), "春の海");
}

TEST_F(PlayBar, ADeviceErrorGoesToTheErrorBoxAndTheWindowCarriesOn) {
    // Only this one path fails to open, so the second record can show that the error left the
    // player usable. The error count must then still be 1.
    device_.MakeUnopenable(FileInLibrary("haru.mid"));
    SelectRecordRow(0);
    window_->Controls().recordPlayItem->trigger();
    EXPECT_THAT(Asked(Kind::Error), ElementsAre(scripted::ScriptedMediaDevice::kOpenFailure));

    SelectRecordRow(1);
    window_->Controls().recordPlayButton->click();
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_EQ(Asked(Kind::Error).size(), 1u);
}

} // namespace
} // namespace velmo
