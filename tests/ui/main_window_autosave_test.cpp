// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "library/albums.h"
#include "library/midi_records.h"
#include "session/database_autosave.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/vessel.h"
#include "window_fixture.h"

#include <QTest>
#include <filesystem>
#include <gmock/gmock.h>

// The window saves a short while after each change, in the background, as the close saves.

namespace velmo {
namespace {

using namespace std::chrono_literals;
using test::FileBytes;
using ::testing::ElementsAre;

constexpr int kWaitMilliseconds = 10000;

class Autosave : public WindowTest {
protected:
    void StartWithDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds longest) {
        Start();
        ASSERT_NE(window_->Autosave(), nullptr);
        window_->Autosave()->SetDelays(quiet, longest);
    }
    DatabaseAutosave& Saves() const { return *window_->Autosave(); }
    bool WaitUntilSaved() const {
        return QTest::qWaitFor([this] { return !Saves().HasUnsavedChanges(); }, kWaitMilliseconds);
    }
    // The record titles of the saved file, read aside from the window's database.
    std::vector<std::string> SavedTitles() const {
        TDataModule container(nullptr);
        ReadDatabaseFile(DatabaseFile().string(), container);
        std::vector<std::string> titles;
        const auto* records = static_cast<TVessel*>(container.FindOwnedComponent("SourceVessel"));
        for (int i = 0; i < records->Items().Count(); ++i) {
            titles.emplace_back(records->Items().Children(i)->Caption());
        }
        return titles;
    }
};

TEST_F(Autosave, ABurstOfChangesIsSavedOnceAfterTheQuietTime) {
    StartWithDelays(300ms, 10s);
    for (const char* name : {"a.mid", "b.mid", "c.mid", "d.mid", "e.mid"}) {
        window_->AddMidiFile(MakeSourceFile(name));
    }
    EXPECT_TRUE(Saves().HasUnsavedChanges());
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile()));

    ASSERT_TRUE(WaitUntilSaved());
    QTest::qWait(600);
    EXPECT_EQ(Saves().BackgroundSaves(), 1);
    EXPECT_THAT(SavedTitles(), ElementsAre("a.mid", "b.mid", "c.mid", "d.mid", "e.mid"));
}

TEST_F(Autosave, ChangesThatKeepComingAreSavedAtTheLongestWait) {
    StartWithDelays(400ms, 1000ms);
    for (int i = 0; i < 25; ++i) {
        window_->AddMidiFile(MakeSourceFile("song" + std::to_string(i) + ".mid"));
        QTest::qWait(100);
    }
    // 2.5 s of changes 100 ms apart: never quiet, saved about every second.
    EXPECT_GE(Saves().BackgroundSaves(), 2);
    ASSERT_TRUE(WaitUntilSaved());
    EXPECT_EQ(SavedTitles().size(), 25u);
}

TEST_F(Autosave, AChangeMadeWhileASaveIsWrittenIsKeptForTheNext) {
    std::vector<StoredRecord> records;
    for (int i = 0; i < 20000; ++i) {
        const std::string number = std::to_string(i);
        records.push_back({"f" + number + ".mid", std::string("曲").append(number)});
    }
    StoreLibrary(records);
    StartWithDelays(50ms, 10s);
    WriteMidiData(1, {1, "first change", "???", "", 1});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Saves().BackgroundSaves() == 1; }, 5000));
    WriteMidiData(2, {2, "second change", "???", "", 1});

    ASSERT_TRUE(WaitUntilSaved());
    EXPECT_EQ(Saves().BackgroundSaves(), 2);
    const std::vector<std::string> titles = SavedTitles();
    ASSERT_EQ(titles.size(), records.size());
    EXPECT_EQ(titles[0], "first change");
    EXPECT_EQ(titles[1], "second change");
}

TEST_F(Autosave, WritesWhatTheCloseWouldWrite) {
    StoreLibrary({{"a.mid", "春"}}, {{"アルバム", {1}, true}});
    StartWithDelays(50ms, 10s);
    window_->AddMidiFile(MakeSourceFile("b.mid"));
    ASSERT_TRUE(WaitUntilSaved());
    const std::string autosaved = FileBytes(DatabaseFile());
    EXPECT_TRUE(RequestClose());
    EXPECT_EQ(FileBytes(DatabaseFile()), autosaved);
}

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

TEST_F(Autosave, AFailedBackgroundSaveIsTriedAgainAndLeavesNoTemporaryFile) {
    StartWithDelays(50ms, 300ms);
    // A folder with something in it where the database file goes cannot be replaced by a file.
    std::filesystem::create_directories(DatabaseFile() / "in the way");
    window_->AddMidiFile(MakeSourceFile("song.mid"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Saves().BackgroundSaves() >= 2; }, 5000));
    EXPECT_TRUE(Saves().HasUnsavedChanges());
    EXPECT_TRUE(prompter_.asked.empty()) << "a background save shows no box";

    std::filesystem::remove_all(DatabaseFile());
    ASSERT_TRUE(WaitUntilSaved());
    EXPECT_THAT(SavedTitles(), ElementsAre("song.mid"));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_THAT(files, ElementsAre("MidiFile", "Velmo.Dfm"));
}

} // namespace
} // namespace velmo
