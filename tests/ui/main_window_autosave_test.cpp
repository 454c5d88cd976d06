// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/database_autosave.h"
#include "session/library_session.h"
#include "window_fixture.h"

#include <QTest>
#include <filesystem>

// What the window shows is no change: a start that changes nothing saves nothing.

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
    QTest::qWait(400);
    EXPECT_EQ(Saves().BackgroundSaves(), 0);
    EXPECT_FALSE(Saves().HasUnsavedChanges());
    EXPECT_EQ(std::filesystem::last_write_time(DatabaseFile()), stored);
}

} // namespace
} // namespace velmo
