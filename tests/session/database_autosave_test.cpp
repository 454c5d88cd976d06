// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "../file_size_limit.h"
#include "library/database_lifecycle.h"
#include "library/library.h"
#include "library/midi_records.h"
#include "session/database_autosave.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/vessel.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <memory>
#include <string>
#include <vector>

// The library is saved a short while after each change, in the background, as the close saves.

namespace velmo {
namespace {

using namespace std::chrono_literals;
using test::FileBytes;
using ::testing::ElementsAre;

constexpr int kWaitMilliseconds = 10000;

class Autosave : public ::testing::Test {
protected:
    Autosave() : database_(library_, dataDir_.path().toStdString()) {
        database_.EnsureLibraryFolder();
        database_.CreateDatabaseContainer();
        database_.LoadDatabase();
    }
    ~Autosave() override { library_.SetChangeListener(nullptr); }

    void Start(std::chrono::milliseconds quiet, std::chrono::milliseconds longest,
               DatabaseAutosave::WriteGate gate = {}) {
        saves_ = std::make_unique<DatabaseAutosave>(database_, library_, std::move(gate));
        saves_->SetDelays(quiet, longest);
        library_.SetChangeListener([this] { saves_->NoteChange(); });
    }
    std::filesystem::path DatabaseFile() const { return database_.DataFolder() / "Velmo.Dfm"; }
    bool WaitUntilSaved() const {
        return QTest::qWaitFor([this] { return !saves_->HasUnsavedChanges(); }, kWaitMilliseconds);
    }
    // The record titles of the saved file, read aside from the library's container.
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
    // The library as its file would hold it.
    std::string LibraryBytes() const {
        const std::vector<std::uint8_t> bytes = WriteDatabaseStream(*library_.Container());
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<std::string> DataFolderFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(database_.DataFolder())) {
            files.push_back(entry.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // Enough records for a save of a chunk each to take many slices.
    void AddRecords() {
        for (int i = 0; i < 40; ++i) {
            AddMidiData(library_, "song" + std::to_string(i) + ".mid");
        }
    }
    // A record's title changed: a change as the user makes it.
    void Retitle(std::int32_t id, const std::string& title) {
        WriteMidiData(library_, id, {id, title, "???", "song.mid", 1});
    }

    QTemporaryDir dataDir_;
    Library library_;
    DatabaseLifecycle database_;
    std::unique_ptr<DatabaseAutosave> saves_;
};

TEST_F(Autosave, ABurstOfChangesIsSavedOnceAfterTheQuietTime) {
    Start(300ms, 10s);
    for (const char* name : {"a.mid", "b.mid", "c.mid", "d.mid", "e.mid"}) {
        AddMidiData(library_, name);
    }
    EXPECT_TRUE(saves_->HasUnsavedChanges());
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile()));

    ASSERT_TRUE(WaitUntilSaved());
    QTest::qWait(600);
    EXPECT_EQ(saves_->BackgroundSaves(), 1);
    EXPECT_THAT(SavedTitles(), ElementsAre("a.mid", "b.mid", "c.mid", "d.mid", "e.mid"));
}

TEST_F(Autosave, ChangesThatKeepComingAreSavedAtTheLongestWait) {
    Start(400ms, 1000ms);
    for (int i = 0; i < 25; ++i) {
        AddMidiData(library_, "song" + std::to_string(i) + ".mid");
        QTest::qWait(100);
    }
    // 2.5 s of changes 100 ms apart: never quiet, saved about every second.
    EXPECT_GE(saves_->BackgroundSaves(), 2);
    ASSERT_TRUE(WaitUntilSaved());
    EXPECT_EQ(SavedTitles().size(), 25u);
}

// The first write is held until the second change has been made and its quiet time is over.
TEST_F(Autosave, AChangeMadeWhileASaveIsWrittenIsKeptForTheNext) {
    AddMidiData(library_, "a.mid");
    AddMidiData(library_, "b.mid");
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> writes = 0;
    Start(50ms, 10s, [&] {
        if (writes++ == 0) {
            released.wait();
        }
    });
    WriteMidiData(library_, 1, {1, "first change", "???", "", 1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 1; }, kWaitMilliseconds));
    WriteMidiData(library_, 2, {2, "second change", "???", "", 1});
    QTest::qWait(300);
    EXPECT_EQ(saves_->BackgroundSaves(), 1) << "one write at a time";
    release.set_value();

    ASSERT_TRUE(WaitUntilSaved());
    EXPECT_EQ(saves_->BackgroundSaves(), 2);
    EXPECT_THAT(SavedTitles(), ElementsAre("first change", "second change"));
}

TEST_F(Autosave, WritesWhatTheCloseWouldWrite) {
    AddMidiData(library_, "a.mid");
    Start(50ms, 10s);
    AddMidiData(library_, "b.mid");
    ASSERT_TRUE(WaitUntilSaved());
    const std::string autosaved = FileBytes(DatabaseFile());
    saves_->SaveNow();
    EXPECT_EQ(FileBytes(DatabaseFile()), autosaved);
}

TEST_F(Autosave, AFailedBackgroundSaveIsTriedAgainAndLeavesNoTemporaryFile) {
    Start(50ms, 300ms);
    // A folder with something in it where the database file goes cannot be replaced by a file.
    std::filesystem::create_directories(DatabaseFile() / "in the way");
    AddMidiData(library_, "song.mid");
    ASSERT_TRUE(QTest::qWaitFor([this] { return saves_->BackgroundSaves() >= 2; }, 5000));
    EXPECT_TRUE(saves_->HasUnsavedChanges());

    std::filesystem::remove_all(DatabaseFile());
    ASSERT_TRUE(WaitUntilSaved());
    EXPECT_THAT(SavedTitles(), ElementsAre("song.mid"));
    EXPECT_THAT(DataFolderFiles(), ElementsAre("MidiFile", "Velmo.Dfm"));
}

// The disk fills while a save is made in slices: the failure is told, the file it was writing
// goes, and the save is tried again.
TEST_F(Autosave, AWriteThatFailsPartWayThroughTheSlicesIsToldAndTriedAgain) {
    AddRecords();
    Start(50ms, 300ms);
    saves_->SetSlices(1, 1);
    std::vector<std::string> told;
    saves_->SetFailureListener(
        [&](const std::string* failure) { told.push_back(failure ? *failure : "saved"); });
    bool failed = false;
    {
        const test::FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.Lowered());
        Retitle(1, "changed");
        failed = QTest::qWaitFor([&] { return saves_->BackgroundSaves() >= 2; }, 5000);
    }
    ASSERT_TRUE(failed);
    EXPECT_TRUE(saves_->HasUnsavedChanges());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(DatabaseFile().string()), std::string::npos) << told[0];

    ASSERT_TRUE(WaitUntilSaved());
    saves_->FinishWriting();
    EXPECT_EQ(FileBytes(DatabaseFile()), LibraryBytes());
    EXPECT_THAT(told, ElementsAre(told[0], "saved"));
    EXPECT_THAT(DataFolderFiles(), ElementsAre("MidiFile", "Velmo.Dfm"));
}

TEST_F(Autosave, AChangeBetweenSlicesAbandonsThatSaveAndTheNextHoldsIt) {
    AddRecords();
    Start(50ms, 10s);
    saves_->SetSlices(1, 1);
    int slices = 0;
    saves_->SetSliceListener([&] {
        if (++slices == 3) {
            Retitle(1, "changed between slices");
        }
    });
    Retitle(2, "changed first");
    ASSERT_TRUE(WaitUntilSaved());
    saves_->FinishWriting();
    EXPECT_EQ(saves_->AbandonedSaves(), 1);
    EXPECT_EQ(saves_->BackgroundSaves(), 2);
    EXPECT_EQ(FileBytes(DatabaseFile()), LibraryBytes());
    EXPECT_THAT(DataFolderFiles(), ElementsAre("MidiFile", "Velmo.Dfm"));
}

// A library that changes between every two slices is still saved: after a few saves abandoned
// in a row, one is made in one go.
TEST_F(Autosave, ALibraryThatKeepsChangingIsSavedInOneGoInTheEnd) {
    AddRecords();
    Start(50ms, 10s);
    saves_->SetSlices(1, 1);
    int changes = 0;
    saves_->SetSliceListener([&] { Retitle(1, "change " + std::to_string(++changes)); });
    Retitle(2, "changed first");
    ASSERT_TRUE(WaitUntilSaved());
    saves_->FinishWriting();
    EXPECT_EQ(saves_->AbandonedSaves(), DatabaseAutosave::kMostAbandoned);
    EXPECT_EQ(FileBytes(DatabaseFile()), LibraryBytes());
}

struct CloseCase {
    const char* name;
    bool changeFirst;
};

class CloseDuringSlices : public Autosave, public ::testing::WithParamInterface<CloseCase> {};

// The close's save, between two slices of a background save, saves the library as it is then,
// whole, and the background save leaves nothing behind.
TEST_P(CloseDuringSlices, SavesTheLatestState) {
    AddRecords();
    Start(50ms, 10s);
    saves_->SetSlices(1, 1);
    int slices = 0;
    bool closed = false;
    saves_->SetSliceListener([&] {
        if (++slices == 3) {
            QTimer::singleShot(0, [&] {
                if (GetParam().changeFirst) {
                    Retitle(1, "changed at the close");
                }
                saves_->SaveNow();
                closed = true;
            });
        }
    });
    Retitle(2, "changed first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, kWaitMilliseconds));
    EXPECT_FALSE(saves_->HasUnsavedChanges());
    EXPECT_EQ(saves_->AbandonedSaves(), GetParam().changeFirst ? 1 : 0);
    EXPECT_EQ(FileBytes(DatabaseFile()), LibraryBytes());
    QTest::qWait(200);
    EXPECT_EQ(saves_->BackgroundSaves(), 1);
    EXPECT_THAT(DataFolderFiles(), ElementsAre("MidiFile", "Velmo.Dfm"));
}

INSTANTIATE_TEST_SUITE_P(Changes, CloseDuringSlices,
                         ::testing::Values(CloseCase{"Unchanged", false},
                                           CloseCase{"ChangedJustBefore", true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace velmo
