// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playback_controller.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_widget.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace velmo {
namespace {

using ::testing::IsEmpty;

// Two records in the library folder and one album holding both; the window shown and active, so
// that its keys reach it.
class PlayKeys : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月"}}, {{"日本の歌", {1, 2}}});
        std::filesystem::create_directories(LibraryFolder());
        std::ofstream(LibraryFolder() / "haru.mid") << "MThd";
        std::ofstream(LibraryFolder() / "kojo.mid") << "MThd";
        Start();
        ShowActive();
    }
    PlayState State() const { return window_->Playback().State(); }
};

// The play key plays the side of the view that has, or last had, the focus, pauses what plays and
// resumes what is paused, from any control; the stop, previous and next keys act as their buttons.
TEST_F(PlayKeys, PlayPauseStopPreviousAndNextFromTheWindow) {
    struct Step {
        const char* what;
        QWidget* focus;
        QKeySequence keys;
        PlayState state;
        const char* title; // the status bar's title panel afterwards
    };
    SelectRecordRow(1);
    SelectTreeNode(0, 0);
    QWidget* const list = window_->Controls().recordList;
    QWidget* const tree = window_->Controls().albumTree;
    QWidget* const button = window_->Controls().helpButton;
    const Step steps[] = {
        {"the selected record", list, MainWindow::PlayPauseKeys(), PlayState::SinglePlaying,
         "荒城の月"},
        {"paused", button, MainWindow::PlayPauseKeys(), PlayState::SinglePaused, "荒城の月"},
        {"resumed", button, MainWindow::PlayPauseKeys(), PlayState::SinglePlaying, "荒城の月"},
        {"stopped", list, MainWindow::StopKeys(), PlayState::Stopped, "荒城の月"},
        {"the album from its entry", tree, MainWindow::PlayPauseKeys(), PlayState::AlbumPlaying,
         "春の海"},
        {"the next entry", button, MainWindow::NextKeys(), PlayState::AlbumPlaying, "荒城の月"},
        {"the previous entry", list, MainWindow::PreviousKeys(), PlayState::AlbumPlaying, "春の海"},
        {"the album paused", list, MainWindow::PlayPauseKeys(), PlayState::AlbumPaused, "春の海"},
        {"stopped again", list, MainWindow::StopKeys(), PlayState::Stopped, "春の海"},
        // The list had the focus after the tree: the record plays, not the album.
        {"the record from a button", button, MainWindow::PlayPauseKeys(), PlayState::SinglePlaying,
         "荒城の月"},
    };
    list->setFocus();
    for (const Step& step : steps) {
        Press(step.focus, step.keys[0]);
        EXPECT_EQ(State(), step.state) << step.what;
        EXPECT_EQ(Panel(2), step.title) << step.what;
    }
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

// The keys are told on the buttons they stand for, in the tool tip where the button has a hint.
TEST_F(PlayKeys, TheButtonsTellTheirKeys) {
    struct Told {
        TSpeedButton* button;
        QKeySequence keys;
        const char* toolTip;
    };
    const Told told[] = {
        {window_->Controls().albumPlayButton, MainWindow::PlayPauseKeys(), "再生 (Ctrl+P)"},
        {window_->Controls().recordPauseButton, MainWindow::PlayPauseKeys(), "一時停止 (Ctrl+P)"},
        {window_->Controls().albumStopButton, MainWindow::StopKeys(), "停止 (Ctrl+S)"},
        {window_->Controls().recordStopButton, MainWindow::StopKeys(), "停止 (Ctrl+S)"},
        {window_->Controls().previousButton, MainWindow::PreviousKeys(), ""},
        {window_->Controls().nextButton, MainWindow::NextKeys(), ""},
    };
    for (const Told& t : told) {
        EXPECT_EQ(t.button->ShortcutHint(), t.keys) << t.toolTip;
        EXPECT_EQ(t.button->toolTip(), QString::fromUtf8(t.toolTip));
    }
}

} // namespace
} // namespace velmo
