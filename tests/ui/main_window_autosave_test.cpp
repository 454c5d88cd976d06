// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"
#include "session/database_autosave.h"
#include "session/library_session.h"
#include "window_fixture.h"

#include <QMessageBox>
#include <QTest>
#include <filesystem>

// What the window shows is no change: a start that changes nothing saves nothing. A background
// save that fails is shown without holding the window up.

namespace velmo {
namespace {

using namespace std::chrono_literals;

class Autosave : public WindowTest {
protected:
    void StartWithDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds longest) {
        Start();
        ASSERT_NE(window_->Session().Autosave(), nullptr);
        window_->Session().Autosave()->SetDelays(quiet, longest);
    }
    DatabaseAutosave& Saves() const { return *window_->Session().Autosave(); }
};

TEST_F(Autosave, AStartThatChangesNothingSavesNothing) {
    // The tree reports the expansions it is rebuilt with; they are no change.
    StoreLibrary({{"a.mid", "春"}}, {{"開いたアルバム", {1}, true}, {"閉じたアルバム", {1}}});
    const auto stored = std::filesystem::last_write_time(DatabaseFile());
    StartWithDelays(50ms, 200ms);
    window_->RefreshAlbumTree();
    window_->ShowAllRecords();
    // Longer than both the quiet time and the longest wait, so a change wrongly noted above would
    // have been saved by now.
    QTest::qWait(400);
    EXPECT_EQ(Saves().BackgroundSaves(), 0);
    EXPECT_FALSE(Saves().HasUnsavedChanges());
    EXPECT_EQ(std::filesystem::last_write_time(DatabaseFile()), stored);
}

// Saves that keep failing are told once, with the file and why, in a box that holds nothing up;
// the save that succeeds once the cause is gone is told in the same box.
TEST_F(Autosave, AFailedSaveIsShownOnceWithWhyAndAgainWhenOneSucceeds) {
    StartWithDelays(50ms, 200ms);
    window_->show();
    // A folder with something in it where the database file goes: every save fails, as on a
    // full disk, for any user.
    std::filesystem::create_directories(DatabaseFile() / "in the way");
    AddMidiData(window_->Session().Content(), "song.mid");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Saves().BackgroundSaves() >= 3; }, 10000));
    QMessageBox* notice = window_->SaveNoticeBox();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isModal());
    EXPECT_EQ(notice->text().toStdString(),
              DatabaseFile().string() + " を保存できません: 同じ名前のファイルがあります\r\n"
                                        "保存できるまで、しばらくごとに保存し直します。");
    EXPECT_EQ(window_->findChildren<QMessageBox*>().size(), 1);

    std::filesystem::remove_all(DatabaseFile());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Saves().HasUnsavedChanges(); }, 10000));
    ASSERT_NE(window_->SaveNoticeBox(), nullptr);
    EXPECT_EQ(window_->SaveNoticeBox()->text().toStdString(),
              DatabaseFile().string() + " を保存しました。");
}

} // namespace
} // namespace velmo
