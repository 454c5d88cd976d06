// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

using Outcome = SingleInstance::Outcome;

// Starts a later SingleInstance on a thread of its own, so that this thread's event loop can
// answer it, and keeps the event loop running until it has an outcome.
Outcome StartOnAnotherThread(const std::filesystem::path& dataFolder, const QStringList& files,
                             const LaunchTokens& launch = {}) {
    std::atomic<bool> done = false;
    Outcome outcome = Outcome::Unguarded;
    QThread* thread = QThread::create([&] {
        SingleInstance later(dataFolder);
        outcome = later.Start(files, launch);
        done = true;
    });
    thread->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    thread->wait();
    delete thread;
    return outcome;
}

class OneWindowPerDataFolder : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return dataDir_.path().toStdString(); }
    QTemporaryDir dataDir_;
};

TEST_F(OneWindowPerDataFolder, ALaterStartHandsItsFilesToTheFirst) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Start({}), Outcome::Primary);
    ASSERT_TRUE(first.Listen());
    std::vector<QStringList> requests;
    std::vector<LaunchTokens> launches;
    first.OnRequest = [&](const QStringList& files, const LaunchTokens& launch) {
        requests.push_back(files);
        launches.push_back(launch);
        return true;
    };

    const LaunchTokens fromLauncher{"desktop-1234-host-velmo-0_TIME567", "wayland-token-89"};
    EXPECT_EQ(StartOnAnotherThread(Folder(), {"/music/a.mid", "/music/b.mid"}, fromLauncher),
              Outcome::HandedOver);
    // A start without files only asks the window to come to the front.
    EXPECT_EQ(StartOnAnotherThread(Folder(), {}), Outcome::HandedOver);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], QStringList({"/music/a.mid", "/music/b.mid"}));
    EXPECT_TRUE(requests[1].isEmpty());
    // What the launcher gave the later start reaches the window, which ends its feedback.
    EXPECT_EQ(launches[0], fromLauncher);
    EXPECT_EQ(launches[1], LaunchTokens{});
}

TEST_F(OneWindowPerDataFolder, AStartRefusedByAClosingWindowTakesOverOnceItHasGone) {
    auto first = std::make_unique<SingleInstance>(Folder());
    ASSERT_EQ(first->Start({}), Outcome::Primary);
    ASSERT_TRUE(first->Listen());
    int refused = 0;
    first->OnRequest = [&](const QStringList&, const LaunchTokens&) {
        ++refused;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { first.reset(); }, Qt::QueuedConnection);
        return false;
    };
    EXPECT_EQ(StartOnAnotherThread(Folder(), {"/music/a.mid"}), Outcome::Primary);
    EXPECT_EQ(refused, 1);
}

TEST_F(OneWindowPerDataFolder, AHolderThatDoesNotAnswerIsReportedAndLaterGetsNothing) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Start({}), Outcome::Primary);
    ASSERT_TRUE(first.Listen());
    bool asked = false;
    first.OnRequest = [&](const QStringList&, const LaunchTokens&) { return asked = true; };

    // This thread is busy with the later start, so the first cannot answer it.
    SingleInstance later(Folder());
    EXPECT_EQ(later.Start({"/music/a.mid"}), Outcome::NoAnswer);
    // The request waiting in the socket is past its sender's patience and is dropped.
    QTest::qWait(200);
    EXPECT_FALSE(asked);
}

TEST_F(OneWindowPerDataFolder, ALaterStartWaitsForAWindowThatIsStillStartingUp) {
    SingleInstance first(Folder());
    ASSERT_EQ(first.Start({}), Outcome::Primary);
    std::vector<QStringList> requests;
    first.OnRequest = [&](const QStringList& files, const LaunchTokens&) {
        requests.push_back(files);
        return true;
    };
    // Loading a large library takes longer than a window takes to answer.
    QTimer::singleShot(SingleInstance::kAnswerTime + std::chrono::milliseconds(500), &first,
                       [&] { first.Listen(); });
    EXPECT_EQ(StartOnAnotherThread(Folder(), {"/music/a.mid"}), Outcome::HandedOver);
    EXPECT_EQ(requests, std::vector<QStringList>{{"/music/a.mid"}});
}

TEST_F(OneWindowPerDataFolder, TheLockOfAProcessThatIsGoneIsTakenOver) {
    const QString lockPath = QString::fromStdString((Folder() / kInstanceLockFileName).string());
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        _exit(lock.tryLock(0) ? 0 : 1); // leaves the lock file behind
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(std::filesystem::exists(lockPath.toStdString()));

    SingleInstance next(Folder());
    EXPECT_EQ(next.Start({}), Outcome::Primary);
}

TEST(SingleInstanceServerName, DependsOnTheFolderItselfNotOnHowItIsNamed) {
    QTemporaryDir root;
    const std::filesystem::path top = root.path().toStdString();
    std::filesystem::create_directories(top / "a");
    std::filesystem::create_directories(top / "b");
    std::filesystem::create_directory_symlink(top / "a", top / "link");

    EXPECT_NE(SingleInstance::ServerName(top / "a"), SingleInstance::ServerName(top / "b"));
    EXPECT_EQ(SingleInstance::ServerName(top / "a"), SingleInstance::ServerName(top / "link"));
    EXPECT_EQ(SingleInstance::ServerName(top / "a"),
              SingleInstance::ServerName(top / "b" / ".." / "a"));
}

} // namespace
} // namespace velmo
