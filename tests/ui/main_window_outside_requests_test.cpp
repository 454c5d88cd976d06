// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playback_controller.h"
#include "ui/window/record_list_model.h"
#include "ui/window/record_list_widget.h"
#include "window_fixture.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

namespace velmo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Kind = ScriptedPrompter::Kind;

class OpeningFiles : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}});
        Start();
        device_.TakeLog();
    }
    std::string FileInLibrary(const std::string& file) const {
        return (LibraryFolder() / file).string();
    }
    // Opens the files as a later start hands them over, and lets the window take them.
    void Open(const QStringList& paths) {
        window_->OpenFiles(paths);
        WaitForImport();
    }
};

TEST_F(OpeningFiles, AddsEachFileAsADropDoesAndPlaysTheFirstOneAdded) {
    const QString text = MakeSourceFile("notes.txt");
    const QString first = MakeSourceFile("a/aki.mid");
    const QString second = MakeSourceFile("b/fuyu.mid");
    Open({text, first, second});

    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "aki.mid", "fuyu.mid"));
    EXPECT_TRUE(std::filesystem::exists(LibraryFolder() / "fuyu.mid"));
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_EQ(window_->Playback().CurrentRecord(), 2);
    EXPECT_THAT(device_.TakeLog(), Contains("SetFileName " + FileInLibrary("aki.mid")));
    // The played record's entry is the selected one.
    EXPECT_EQ(window_->Controls().recordList->SelectedData(), 2);
}

TEST_F(OpeningFiles, AFileNotAddedIsNotPlayed) {
    // No to the replacement question: the next file is the first one added.
    prompter_.confirmAnswers = {false};
    Open({MakeSourceFile("haru.mid"), MakeSourceFile("natsu.mid")});
    EXPECT_THAT(Asked(Kind::Confirm), ElementsAre(Not(IsEmpty())));
    EXPECT_EQ(window_->Playback().CurrentRecord(), 2);

    // Nothing added: nothing plays.
    window_->Stop();
    device_.TakeLog();
    Open({MakeSourceFile("song.kar")});
    EXPECT_EQ(window_->Playback().State(), PlayState::Stopped);
    EXPECT_THAT(device_.TakeLog(), Not(Contains("Open")));
}

TEST_F(OpeningFiles, APausedRecordGivesWayToTheOpenedOne) {
    SelectRecordRow(0);
    window_->PlaySelectedRecord();
    window_->PauseRecord();
    ASSERT_EQ(window_->Playback().State(), PlayState::SinglePaused);

    Open({MakeSourceFile("aki.mid")});
    EXPECT_EQ(window_->Playback().State(), PlayState::SinglePlaying);
    EXPECT_EQ(window_->Playback().CurrentRecord(), 2);
}

TEST_F(OpeningFiles, WaitForAnOpenBoxToClose) {
    window_->show();
    QMessageBox box;
    QTimer::singleShot(0, &box, [&] {
        window_->OpenFiles({MakeSourceFile("aki.mid")});
        QCoreApplication::processEvents();
        // The box is still open: the window has not taken the file yet.
        EXPECT_THAT(ListCaptions(), ElementsAre("春の海"));
        box.accept();
    });
    box.exec();
    WaitForImport();
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "aki.mid"));
    EXPECT_EQ(window_->Playback().CurrentRecord(), 2);
}

TEST_F(OpeningFiles, FilesHandedOverJustBeforeACloseAreSaved) {
    window_->OpenFiles({MakeSourceFile("aki.mid")});
    ASSERT_TRUE(RequestClose());
    EXPECT_TRUE(std::filesystem::exists(LibraryFolder() / "aki.mid"));
    // Nothing plays as the window closes.
    EXPECT_EQ(window_->Playback().State(), PlayState::Idle);

    window_.reset();
    Start();
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "aki.mid"));
}

} // namespace
} // namespace velmo
