// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"
#include "library/database_lifecycle.h"
#include "library/library.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "store/vessel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

// The real window program, started as the desktop starts it, on a data folder of its own: the
// folder that holds a copy of the program, as a program in a folder of the user's own has it.
// It is named velmo in a folder given as XDG_DATA_HOME, so that a start that may not write
// there falls back on the same folder.

namespace velmo {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMilliseconds = 15000;

// A display server the window runs on: Qt's platform and the variable that names the server.
struct Display {
    QString platform;
    QString variable;
    QString name;
};

class WindowProgram : public ::testing::Test {
protected:
    WindowProgram() {
        fs::create_directory(DataFolder());
        fs::copy_file(VELMO_PROGRAM, DataFolder() / "velmo");
        fs::copy_file(VELMO_TEST_MIDI_FILE, SourceFile("song.mid"));
    }
    ~WindowProgram() override {
        for (const auto& process : started_) {
            if (process->state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(process->processId()), SIGCONT);
                process->kill();
                process->waitForFinished();
            }
        }
    }

    fs::path DataFolder() const { return fs::path(dataDir_.path().toStdString()) / "velmo"; }
    fs::path SourceFile(const std::string& name) const {
        return fs::path(sourceDir_.path().toStdString()) / name;
    }

    // On the offscreen platform, or on the display server when one is given.
    QProcess& Launch(const QStringList& arguments, const struct Display& display = {});
    // Starts the window and waits until it holds the data folder.
    QProcess& LaunchWindow(const QStringList& arguments = {}, const struct Display& display = {}) {
        QProcess& window = Launch(arguments, display);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return fs::exists(DataFolder() / kInstanceLockFileName); }, kWaitMilliseconds));
        return window;
    }
    bool WaitForSavedRecordOf(const std::string& file) {
        return QTest::qWaitFor([&] { return SavedRecordOf(file); }, kWaitMilliseconds);
    }
    bool WaitForCopyInLibrary(const std::string& name) {
        return QTest::qWaitFor([&] { return fs::exists(DataFolder() / "MidiFile" / name); },
                               kWaitMilliseconds);
    }
    static void Signal(QProcess& process, int signal) {
        // A process that has ended has no ID, and kill(0) would reach the whole test run.
        ASSERT_GT(process.processId(), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    }
    static int ExitCode(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(kWaitMilliseconds));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }
    // Whether the saved database holds a record of that file.
    bool SavedRecordOf(const std::string& file) const {
        if (!fs::exists(DataFolder() / kDatabaseFileName)) {
            return false;
        }
        Library library;
        DatabaseLifecycle database(library, DataFolder());
        database.CreateDatabaseContainer();
        database.LoadDatabase();
        return FindMidiFile(library, file) > 0;
    }
    // The names in the data folder, sorted.
    std::vector<std::string> DataFolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DataFolder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every saved record has its file in the library folder, every file there its record, and
    // nothing half-made is left.
    void ExpectSavedRecordsAndFilesAgree() const {
        const fs::path library = DataFolder() / "MidiFile";
        Library records;
        DatabaseLifecycle database(records, DataFolder());
        database.CreateDatabaseContainer();
        database.LoadDatabase();
        long files = 0;
        for (const fs::directory_entry& file : fs::directory_iterator(library)) {
            ++files;
            EXPECT_GT(FindMidiFile(records, file.path().filename().string()), 0) << file.path();
        }
        const TVessel* saved = GetSourceVessel(records);
        const int savedRecords = saved != nullptr ? saved->Items().Count() : 0;
        for (int i = 0; i < savedRecords; ++i) {
            TMidiProp record;
            ReadMidiData(records, ItemID(*saved->Items().Children(i)), record);
            EXPECT_TRUE(fs::is_regular_file(library / record.File)) << record.File;
        }
        EXPECT_EQ(savedRecords, files);
        for (const fs::directory_entry& entry : fs::directory_iterator(DataFolder())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("Velmo.Dfm.tmp-"));
        }
        EXPECT_FALSE(fs::exists(DataFolder() / "Velmo.copies"));
    }
    // Once window holds the data folder, which it may take over from a process that is gone,
    // and answers a later start: its start-up is done then, tidying included.
    void WaitUntilAnswering(const QProcess& window) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::ifstream lock(DataFolder() / kInstanceLockFileName);
                qint64 holder = 0;
                return lock >> holder && holder == window.processId();
            },
            kWaitMilliseconds));
        EXPECT_EQ(ExitCode(Launch({})), 0);
    }
    // The next window tidies up as it starts; its close saves what it found.
    void ExpectTheNextStartFindsRecordsAndFilesAgreeing() {
        QProcess& next = Launch({});
        WaitUntilAnswering(next);
        Signal(next, SIGTERM);
        EXPECT_EQ(ExitCode(next), 0);
        ExpectSavedRecordsAndFilesAgree();
    }
    // The files in the library folder so far; none while it is not made yet.
    long LibraryFileCount() const {
        std::error_code missing;
        return static_cast<long>(std::distance(
            fs::directory_iterator(DataFolder() / "MidiFile", missing), fs::directory_iterator()));
    }
    // count files holding content in the source folder's sub-folder name.
    void MakeManySourceFiles(const std::string& name, int count,
                             const std::string& content = std::string(4096, 'M')) const {
        fs::create_directories(SourceFile(name));
        for (int i = 0; i < count; ++i) {
            // Appended rather than added up: GCC 12 warns wrongly of overlapping copies otherwise.
            std::ofstream(SourceFile(name) /
                          std::string("f").append(std::to_string(i)).append(".mid"))
                << content;
        }
    }
    void Touch(const std::string& name) const {
        std::ofstream(DataFolder() / name) << "left by a save that never ended";
    }

    QTemporaryDir dataDir_;
    QTemporaryDir sourceDir_;
    QTemporaryDir runtimeDir_;
    std::vector<std::unique_ptr<QProcess>> started_;
    // The user the window runs as, when not this process's.
    struct User {
        uid_t uid;
        gid_t gid;
    };
    std::optional<User> user_;
};

QProcess& WindowProgram::Launch(const QStringList& arguments, const Display& display) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM",
                       display.platform.isEmpty() ? QStringLiteral("offscreen") : display.platform);
    if (!display.variable.isEmpty()) {
        environment.insert(display.variable, display.name);
    }
    environment.insert("XDG_RUNTIME_DIR", runtimeDir_.path());
    environment.insert("XDG_DATA_HOME", dataDir_.path());
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(sourceDir_.path());
    const QString program = QString::fromStdString((DataFolder() / "velmo").string());
    if (user_) {
        process->start("setpriv", QStringList{QStringLiteral("--reuid=%1").arg(user_->uid),
                                              QStringLiteral("--regid=%1").arg(user_->gid),
                                              "--clear-groups", program} +
                                      arguments);
    } else {
        process->start(program, arguments);
    }
    EXPECT_TRUE(process->waitForStarted());
    started_.push_back(std::move(process));
    return *started_.back();
}

TEST_F(WindowProgram, ALaterStartHandsItsFilesToTheRunningWindowAndEnds) {
    QProcess& window = LaunchWindow();

    QElapsedTimer clock;
    clock.start();
    QProcess& later = Launch({"song.mid"});
    EXPECT_EQ(ExitCode(later), 0);
    std::printf("the later start ended after %lld ms\n", static_cast<long long>(clock.elapsed()));
    // Only the running window adds.
    EXPECT_TRUE(WaitForCopyInLibrary("song.mid"));

    // Without files a later start only brings the window forward.
    EXPECT_EQ(ExitCode(Launch({})), 0);
    EXPECT_EQ(window.state(), QProcess::Running);

    Signal(window, SIGTERM);
    EXPECT_EQ(ExitCode(window), 0);
    EXPECT_TRUE(SavedRecordOf("song.mid"));
}

TEST_F(WindowProgram, EachEndingSignalSavesTheSessionsChanges) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove(DataFolder() / kDatabaseFileName);
        fs::remove_all(DataFolder() / "MidiFile");
        QProcess& window = LaunchWindow({"song.mid"});
        ASSERT_TRUE(WaitForCopyInLibrary("song.mid"));
        Signal(window, signal);
        EXPECT_EQ(ExitCode(window), 0);
        EXPECT_TRUE(SavedRecordOf("song.mid"));
    }
}

TEST_F(WindowProgram, AChangeIsSavedSoonAfterSoThatAKillLosesNothing) {
    QProcess& window = LaunchWindow({"song.mid"});
    ASSERT_TRUE(WaitForCopyInLibrary("song.mid"));
    EXPECT_TRUE(WaitForSavedRecordOf("song.mid"));
    window.kill();
    window.waitForFinished();
    EXPECT_TRUE(SavedRecordOf("song.mid"));

    // The next start takes the dead window's lock over and has the record.
    QProcess& next = Launch({});
    WaitUntilAnswering(next);
    Signal(next, SIGTERM);
    EXPECT_EQ(ExitCode(next), 0);
    EXPECT_TRUE(SavedRecordOf("song.mid"));
}

TEST_F(WindowProgram, LeftoversOfKilledSavesAndCopiesAreRemovedByTheWindowThatHoldsTheFolder) {
    Touch("Velmo.Dfm.tmp-AbCd0123");
    Touch("Velmo.Dfm.tmp-zzzzzzzz");
    Touch("Velmo.Dfm.tmp-notes.txt"); // not a name a save gives
    fs::create_directory(DataFolder() / "MidiFile");
    Touch("MidiFile/.velmo-AbCd0123.tmp");
    Touch("MidiFile/.velmo-notes.tmp"); // nor a copy
    Touch("MidiFile/kept.mid");
    QProcess& window = LaunchWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !fs::exists(DataFolder() / "Velmo.Dfm.tmp-AbCd0123"); }, kWaitMilliseconds));
    EXPECT_FALSE(fs::exists(DataFolder() / "Velmo.Dfm.tmp-zzzzzzzz"));
    EXPECT_FALSE(fs::exists(DataFolder() / "MidiFile/.velmo-AbCd0123.tmp"));
    EXPECT_TRUE(fs::exists(DataFolder() / "MidiFile/.velmo-notes.tmp"));
    EXPECT_TRUE(fs::exists(DataFolder() / "MidiFile/kept.mid"));

    // A later start that is turned away touches none, since the window may be saving.
    Touch("Velmo.Dfm.tmp-Saving00");
    EXPECT_EQ(ExitCode(Launch({})), 0);
    EXPECT_TRUE(fs::exists(DataFolder() / "Velmo.Dfm.tmp-Saving00"));

    Signal(window, SIGTERM);
    EXPECT_EQ(ExitCode(window), 0);
    EXPECT_THAT(DataFolderNames(),
                ::testing::ElementsAre("MidiFile", "Velmo.Dfm", "Velmo.Dfm.tmp-Saving00",
                                       "Velmo.Dfm.tmp-notes.txt", "velmo"));
}

// A display server of the window's own, which the test takes away.
struct DisplayServerCase {
    std::string what;
    // Starts the server; its display, or nothing when it could not start.
    std::optional<Display> (*start)(QProcess& server, const QString& runtimeFolder);
    // What Qt's platform plugin prints as it ends the process.
    const char* lossMessage;

    friend void PrintTo(const DisplayServerCase& serverCase, std::ostream* out) {
        *out << serverCase.what;
    }
};

std::optional<Display> StartXvfb(QProcess& server, const QString&) {
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QByteArray number;
    if (!server.waitForStarted() || !QTest::qWaitFor(
                                        [&] {
                                            number += server.readAllStandardOutput();
                                            return number.contains('\n');
                                        },
                                        kWaitMilliseconds)) {
        return std::nullopt;
    }
    return Display{"xcb", "DISPLAY", ":" + QString::fromLatin1(number.trimmed())};
}

// Weston without a screen, on a socket in the test's own runtime folder.
std::optional<Display> StartWeston(QProcess& server, const QString& runtimeFolder) {
    const QString socket = QStringLiteral("velmo-test");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("DISPLAY");
    server.setProcessEnvironment(environment);
    server.start("weston", {"--backend=headless-backend.so", "--no-config", "--idle-time=0",
                            "--socket=" + socket});
    if (!server.waitForStarted() ||
        !QTest::qWaitFor([&] { return fs::exists((runtimeFolder + "/" + socket).toStdString()); },
                         kWaitMilliseconds)) {
        return std::nullopt;
    }
    return Display{"wayland", "WAYLAND_DISPLAY", socket};
}

class DisplayLossTest : public WindowProgram,
                        public ::testing::WithParamInterface<DisplayServerCase> {};

// Qt's platform plugins end the process as soon as the display server has gone: X11's with
// exit(), Wayland's with _exit() from a thread of its own and then from the event loop's.
TEST_P(DisplayLossTest, TheDisplayGoingAwaySavesAndGivesTheFolderUp) {
    QProcess server;
    const std::optional<Display> display = GetParam().start(server, runtimeDir_.path());
    if (!display) {
        GTEST_SKIP() << "the display server did not start";
    }
    QProcess& window = LaunchWindow({}, *display);
    EXPECT_EQ(ExitCode(Launch({"song.mid"}, *display)), 0);
    ASSERT_TRUE(WaitForCopyInLibrary("song.mid"));
    // Well within the quiet time after the change.
    server.kill();
    server.waitForFinished();

    EXPECT_NE(ExitCode(window), 0);
    EXPECT_TRUE(window.readAllStandardError().contains(GetParam().lossMessage));
    EXPECT_TRUE(SavedRecordOf("song.mid"));
    EXPECT_FALSE(fs::exists(DataFolder() / kInstanceLockFileName));
}

// The display gone while a folder's copies are made: the save before the end waits for them a
// bounded time and holds no record whose file is not in the library folder.
TEST_P(DisplayLossTest, TheDisplayGoingAwayDuringCopiesLeavesRecordsAndFilesAgreeing) {
    MakeManySourceFiles("many", 3000);
    QProcess server;
    const std::optional<Display> display = GetParam().start(server, runtimeDir_.path());
    if (!display) {
        GTEST_SKIP() << "the display server did not start";
    }
    QProcess& window = LaunchWindow({}, *display);
    EXPECT_EQ(ExitCode(Launch({"many"}, *display)), 0);
    QTest::qWait(300);
    server.kill();
    server.waitForFinished();
    EXPECT_NE(ExitCode(window), 0);
    EXPECT_FALSE(fs::exists(DataFolder() / kInstanceLockFileName));

    ExpectTheNextStartFindsRecordsAndFilesAgreeing();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DisplayLossTest,
    ::testing::Values(DisplayServerCase{"X11", &StartXvfb, "X11 connection broke"},
                      DisplayServerCase{"Wayland", &StartWeston, "Wayland connection broke"}),
    [](const auto& testInfo) { return testInfo.param.what; });

TEST_F(WindowProgram, AFailedSaveAtASignalIsReportedAndTheStatusIsNotZero) {
    QProcess& window = LaunchWindow({"song.mid"});
    ASSERT_TRUE(WaitForCopyInLibrary("song.mid"));
    // With its data folder gone the window cannot save.
    fs::remove_all(DataFolder());
    Signal(window, SIGTERM);
    EXPECT_NE(ExitCode(window), 0);
    // The file and why, in Japanese and in English.
    const std::string file = (DataFolder() / kDatabaseFileName).string();
    EXPECT_THAT(window.readAllStandardError().toStdString(),
                ::testing::HasSubstr("velmo: " + file +
                                     " を保存できません: 途中のフォルダがありません / "
                                     "cannot save " +
                                     file + ": No such file or directory"));
}

// A window busy bringing in a large folder still takes a later start's files, and a signal ends
// the import with a record for every file it copied.
TEST_F(WindowProgram, ALaterStartDuringAnImportIsHandedOverAndASignalSavesWhatWasCopied) {
    constexpr int kFiles = 6000;
    MakeManySourceFiles("many", kFiles, "MThd");
    const fs::path library = DataFolder() / "MidiFile";
    QProcess& window = LaunchWindow({"many"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return LibraryFileCount() > 0; }, kWaitMilliseconds));

    QProcess& later = Launch({"song.mid"});
    EXPECT_EQ(ExitCode(later), 0);
    if (LibraryFileCount() >= kFiles) {
        std::printf("the import ended before the later start; it was not tried during one\n");
    }
    Signal(window, SIGTERM);
    EXPECT_EQ(ExitCode(window), 0);

    Library records;
    DatabaseLifecycle database(records, DataFolder());
    database.CreateDatabaseContainer();
    database.LoadDatabase();
    int copied = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(library)) {
        ++copied;
        EXPECT_GT(FindMidiFile(records, file.path().filename().string()), 0) << file.path();
    }
    EXPECT_EQ(GetSourceVessel(records)->Items().Count(), copied);
}

// Gives folder and everything in it to the user.
void GiveAway(const QTemporaryDir& folder, uid_t uid, gid_t gid) {
    const fs::path top = folder.path().toStdString();
    ASSERT_EQ(::lchown(top.c_str(), uid, gid), 0);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
    }
}

// The data folder of an ordinary user's window becomes read-only: the close at a signal says in
// both languages that the change is not saved and that the lock stays behind, and the next
// window of the folder, once it may write there again, takes the lock over.
TEST_F(WindowProgram, ASignalInAReadOnlyDataFolderTellsWhatIsNotSavedAndTheLockIsTakenOver) {
    if (::geteuid() == 0) {
        // Root writes where the permissions forbid it; nobody does not.
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            GTEST_SKIP() << "root is not bound by the permissions and there is no user nobody";
        }
        user_ = User{nobody->pw_uid, nobody->pw_gid};
        for (const QTemporaryDir* folder : {&dataDir_, &sourceDir_, &runtimeDir_}) {
            GiveAway(*folder, user_->uid, user_->gid);
        }
    }
    QProcess& window = Launch({});
    WaitUntilAnswering(window);
    fs::permissions(DataFolder(), fs::perms::owner_write, fs::perm_options::remove);
    // A later start may not write there either and falls back on the same folder.
    EXPECT_EQ(ExitCode(Launch({"song.mid"})), 0);
    ASSERT_TRUE(WaitForCopyInLibrary("song.mid"));
    Signal(window, SIGTERM);
    EXPECT_EQ(ExitCode(window), 1);
    const std::string errors = window.readAllStandardError().toStdString();
    const std::string file = (DataFolder() / kDatabaseFileName).string();
    EXPECT_THAT(errors, ::testing::HasSubstr("velmo: " + file +
                                             " を保存できません: 書き込む権限がありません / " +
                                             "cannot save " + file + ": Permission denied\n"));
    const std::string lock = (DataFolder() / kInstanceLockFileName).string();
    EXPECT_THAT(errors, ::testing::HasSubstr("velmo: " + lock + " を削除できません。"));
    EXPECT_THAT(errors, ::testing::HasSubstr("cannot remove " + lock +
                                             "; the next window of this folder takes it over\n"));
    EXPECT_TRUE(fs::exists(lock));

    fs::permissions(DataFolder(), fs::perms::owner_write, fs::perm_options::add);
    QProcess& next = Launch({});
    WaitUntilAnswering(next);
    Signal(next, SIGTERM);
    EXPECT_EQ(ExitCode(next), 0);
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(SavedRecordOf("song.mid"));
}

// A moment of an import at which the window is killed, by what the data folder shows.
struct KillCase {
    const char* name;
    // Whether the moment has come; copies: the files in the library folder so far.
    bool (*due)(const fs::path& dataFolder, long copies);
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kKilledImportFiles = 3000;

bool HasSaveUnderWay(const fs::path& dataFolder) {
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataFolder, missing)) {
        if (entry.path().filename().string().starts_with("Velmo.Dfm.tmp-")) {
            return true;
        }
    }
    return false;
}

class KilledImport : public WindowProgram, public ::testing::WithParamInterface<KillCase> {};

// Killed at any moment of an import, the window leaves a data folder whose next window shows
// every saved record with its file and no file without its record, and nothing half-made.
TEST_P(KilledImport, TheNextStartFindsRecordsAndFilesAgreeing) {
    MakeManySourceFiles("many", kKilledImportFiles);
    QProcess& window = LaunchWindow({"many"});
    QElapsedTimer clock;
    clock.start();
    while (!GetParam().due(DataFolder(), LibraryFileCount()) && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
    }
    ::kill(static_cast<pid_t>(window.processId()), SIGKILL);
    window.waitForFinished();

    ExpectTheNextStartFindsRecordsAndFilesAgreeing();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KilledImport,
    ::testing::Values(
        KillCase{"BeforeTheFirstRecord", [](const fs::path&, long) { return true; }},
        KillCase{"WithCopiesInFlight",
                 [](const fs::path&, long copies) {
                     return copies > 10 && copies < kKilledImportFiles / 2;
                 }},
        KillCase{"WhenTheLastCopyIsMade",
                 [](const fs::path&, long copies) { return copies >= kKilledImportFiles; }},
        KillCase{"DuringASave", [](const fs::path& data, long) { return HasSaveUnderWay(data); }},
        KillCase{"AfterTheSave",
                 [](const fs::path& data, long copies) {
                     return copies >= kKilledImportFiles && fs::exists(data / "Velmo.Dfm") &&
                            !fs::exists(data / "Velmo.copies");
                 }}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(WindowProgram, AWindowThatDoesNotAnswerIsReportedAndNothingIsTouched) {
    QProcess& window = LaunchWindow();
    // It answers while it runs...
    ASSERT_EQ(ExitCode(Launch({})), 0);
    // ...and not while it is stopped.
    Signal(window, SIGSTOP);
    QProcess& later = Launch({"song.mid"});
    QByteArray errors;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            errors += later.readAllStandardError();
            return errors.contains(DataFolder().string().c_str());
        },
        kWaitMilliseconds));
    EXPECT_TRUE(errors.contains("応答しない"));
    // Its box waits for the user; the window, going on, takes nothing that start gave up on.
    later.kill();
    later.waitForFinished();
    Signal(window, SIGCONT);
    QTest::qWait(500);
    Signal(window, SIGTERM);
    EXPECT_EQ(ExitCode(window), 0);
    EXPECT_FALSE(SavedRecordOf("song.mid"));
    EXPECT_FALSE(fs::exists(DataFolder() / "MidiFile" / "song.mid"));
}

} // namespace
} // namespace velmo
