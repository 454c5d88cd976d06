// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "scripted_prompter.h"
#include "session/copy_journal.h"
#include "session/database_autosave.h"
#include "session/import_listener.h"
#include "session/library_file_copy.h"
#include "session/library_session.h"
#include "session/midi_import.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/vessel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The session's import without a window: what a close in the middle of it keeps.

namespace velmo {
namespace {

using test::FileBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A window that is always ready for records and shows nothing of them.
class UnseenViews : public ImportListener {
public:
    bool MayMakeRecords() override { return true; }
    void RecordAdded() override {}
    void ShowAddedRecords(bool) override {}
    void ImportProgressed() override {}
    void ImportEnded(const ImportEnd&) override {}
    void ReportError(std::exception_ptr) override { ++errors; }
    int errors = 0;
};

class SessionImport : public ::testing::Test {
protected:
    SessionImport() { session_.Open(); }

    std::filesystem::path LibraryFolder() const { return session_.LibraryFolder(); }
    std::filesystem::path DatabaseFile() const { return session_.DataFolder() / "Velmo.Dfm"; }
    QString SourcePath(const std::string& relative) const {
        return sourceDir_.filePath(QString::fromStdString(relative));
    }
    void MakeSourceFile(const std::string& relative, const std::string& content) const {
        const QString path = SourcePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        std::ofstream(path.toStdString(), std::ios::binary) << content;
    }
    // Files k00.mid ... in the folder "many", whose bytes say where they came from.
    void MakeManyFiles(int count) const {
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "k%02d.mid", i);
            MakeSourceFile(std::string("many/") + name, "new");
        }
    }
    static std::vector<std::string> FilesOf(const TVessel& records) {
        std::vector<std::string> files;
        for (int i = 0; i < records.Items().Count(); ++i) {
            // "File" is the first field of the record template.
            files.emplace_back(
                FirstLine(static_cast<const TDataItem&>(*records.Items().Children(i)), 0));
        }
        return files;
    }
    std::vector<std::string> RecordFiles() { return FilesOf(*GetSourceVessel(session_.Content())); }
    std::vector<std::string> SavedRecordFiles() const {
        TDataModule container(nullptr);
        ReadDatabaseFile(DatabaseFile().string(), container);
        return FilesOf(*static_cast<TVessel*>(container.FindOwnedComponent("SourceVessel")));
    }
    std::vector<std::string> LibraryFiles() const { return test::SortedNames(LibraryFolder()); }

    QTemporaryDir dataDir_;
    QTemporaryDir sourceDir_;
    ScriptedPrompter prompter_;
    UnseenViews views_;
    LibrarySession session_{dataDir_.path().toStdString(), prompter_, views_};
};

// The window closes while k05.mid's question is open: what came before is saved with its copy,
// k05.mid gets no record, not even in memory, and nothing after it is copied.
TEST_F(SessionImport, ACloseDuringAnImportSavesWhatWasAdded) {
    AddMidiData(session_.Content(), "k05.mid");
    std::ofstream(LibraryFolder() / "k05.mid", std::ios::binary) << "old";
    MakeManyFiles(40);
    prompter_.confirmAnswers = {true};
    bool closed = false;
    prompter_.whileAsking = [&] {
        session_.EndImports({});
        session_.SaveNow();
        closed = true;
    };
    session_.Import({SourcePath("many")}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(session_.Imports().Busy());

    EXPECT_THAT(SavedRecordFiles(),
                ElementsAre("k05.mid", "k00.mid", "k01.mid", "k02.mid", "k03.mid", "k04.mid"));
    EXPECT_EQ(RecordFiles(), SavedRecordFiles());
    EXPECT_THAT(LibraryFiles(),
                ElementsAre("k00.mid", "k01.mid", "k02.mid", "k03.mid", "k04.mid", "k05.mid"));
    EXPECT_EQ(FileBytes(LibraryFolder() / "k05.mid"), "old");
    EXPECT_EQ(views_.errors, 0);
}

// Lets each step of the import (a copy, a sync) go on only once the test lets it; a copy is
// given up when the import says so.
class Gate {
public:
    bool Pass(const std::atomic<bool>* abort = nullptr) {
        std::unique_lock lock(mutex_);
        while (allowed_ == 0) {
            if (abort != nullptr && *abort) {
                return false;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(5));
        }
        --allowed_;
        return true;
    }
    void Allow(int copies) {
        const std::lock_guard lock(mutex_);
        allowed_ += copies;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int allowed_ = 0;
};

class CopiesInFlight : public SessionImport {
protected:
    CopiesInFlight() {
        session_.Imports().SetCopier([this](const QString& source, const QString& destination,
                                            const std::atomic<bool>* abort) {
            return copies_.Pass(abort) && CopyIntoLibrary(source, destination, abort);
        });
        session_.Autosave()->SetDelays(std::chrono::hours(1), std::chrono::hours(1));
        for (const char* name : {"a.mid", "b.mid", "c.mid"}) {
            MakeSourceFile(std::string("abc/") + name, name);
        }
    }
    // A test that fails half-way leaves no step waiting.
    ~CopiesInFlight() override {
        copies_.Allow(kEvery);
        syncs_.Allow(kEvery);
        session_.EndImports({});
    }
    // The three records made, the copy of the first one alone done.
    void ImportWithOneCopyDone() {
        copies_.Allow(1);
        session_.Import({SourcePath("abc")}, false);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto progress = session_.Imports().Progress();
                return RecordFiles().size() == 3 && progress && progress->done == 1;
            },
            10000));
    }
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const std::string& name : LibraryFiles()) {
            if (name.starts_with(".velmo-")) {
                names.push_back(name);
            }
        }
        return names;
    }

    static constexpr int kEvery = 1000;
    Gate copies_;
    Gate syncs_;
};

// A save made while copies run holds only the records whose copies are done; the next save
// after the others land holds them too, and the copies noted for a start after a crash are
// forgotten once saved.
TEST_F(CopiesInFlight, ASaveHoldsARecordOnlyOnceItsCopyIsDone) {
    ImportWithOneCopyDone();
    session_.SaveNow();
    EXPECT_THAT(SavedRecordFiles(), ElementsAre("a.mid"));
    EXPECT_THAT(RecordFiles(), ElementsAre("a.mid", "b.mid", "c.mid"));
    EXPECT_EQ(FileBytes(session_.DataFolder() / CopyJournal::kFileName), "b.mid\nc.mid\n");

    session_.Autosave()->SetDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    copies_.Allow(2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !session_.Imports().Busy() && !session_.Autosave()->HasUnsavedChanges(); },
        10000));
    session_.Autosave()->FinishWriting();
    EXPECT_THAT(SavedRecordFiles(), ElementsAre("a.mid", "b.mid", "c.mid"));
    EXPECT_FALSE(std::filesystem::exists(session_.DataFolder() / CopyJournal::kFileName));
}

// A copy made counts for a save only once the file system is synced after it: until then a save
// leaves its record out and the journal keeps its name for a start after a crash.
TEST_F(CopiesInFlight, ACopyCountsForASaveOnlyOnceItIsOnTheDisk) {
    session_.Imports().SetSyncer([this](int) { syncs_.Pass(); });
    copies_.Allow(3);
    session_.Import({SourcePath("abc")}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LibraryFiles().size() == 3; }, 10000));
    session_.SaveNow();
    EXPECT_THAT(SavedRecordFiles(), IsEmpty());
    EXPECT_EQ(FileBytes(session_.DataFolder() / CopyJournal::kFileName),
              "a.mid\nb.mid\nc.mid\n");

    syncs_.Allow(kEvery);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_.Imports().Busy(); }, 10000));
    session_.SaveNow();
    EXPECT_THAT(SavedRecordFiles(), ElementsAre("a.mid", "b.mid", "c.mid"));
    EXPECT_FALSE(std::filesystem::exists(session_.DataFolder() / CopyJournal::kFileName));
}

// Cancelled once every record is made: the copies still to come are not made, and their
// records go with them.
TEST_F(CopiesInFlight, ACancelWhenEveryRecordIsMadeStopsTheCopies) {
    ImportWithOneCopyDone();
    const auto progress = session_.Imports().Progress();
    EXPECT_EQ(progress->total, 3);
    session_.Imports().Cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session_.Imports().Busy(); }, 10000));
    EXPECT_THAT(RecordFiles(), ElementsAre("a.mid"));
    EXPECT_THAT(LibraryFiles(), ElementsAre("a.mid"));
}

// The close (and a process that must end: a signal, the display gone) waits for the copies a
// bounded time, then saves without the records whose copies did not come.
TEST_F(CopiesInFlight, TheCloseWaitsForCopiesABoundedTimeAndKeepsNoRecordWithoutItsFile) {
    ImportWithOneCopyDone();
    QElapsedTimer clock;
    clock.start();
    session_.EndImports({});
    EXPECT_LT(clock.elapsed(), MidiImport::kCopiesWait.count() + 2000);
    session_.SaveNow();
    EXPECT_THAT(RecordFiles(), ElementsAre("a.mid"));
    EXPECT_THAT(SavedRecordFiles(), ElementsAre("a.mid"));
    EXPECT_THAT(LibraryFiles(), ElementsAre("a.mid"));
    EXPECT_FALSE(std::filesystem::exists(session_.DataFolder() / CopyJournal::kFileName));
}

// What a process that ended in the middle of an import left: each copy it noted that no saved
// record names is removed; every other file stays.
TEST(CopyJournalLeftovers, CopiesNoRecordNamesAreRemovedAndTheRestStay) {
    QTemporaryDir dataDir;
    const std::filesystem::path data = dataDir.path().toStdString();
    const std::filesystem::path library = data / "MidiFile";
    std::filesystem::create_directories(library);
    for (const char* name : {"copied.mid", "saved.mid", "users.mid"}) {
        std::ofstream(library / name) << name;
    }
    std::ofstream(data / CopyJournal::kFileName)
        << "copied.mid\nsaved.mid\nnever.mid\n../users.mid\n";
    CopyJournal::RemoveCopiesWithoutRecords(
        data, library, [](const std::string& name) { return name == "saved.mid"; });
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(library)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_THAT(left, ElementsAre("saved.mid", "users.mid"));
    EXPECT_FALSE(std::filesystem::exists(data / CopyJournal::kFileName));
}

} // namespace
} // namespace velmo
