// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/realtime_scheduling.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

constexpr int kPriority = 4;
constexpr pid_t kThread = 4242;

// A system that lets the policy be set directly up to a priority (0: not at all), with an
// RLIMIT_RTPRIO, and an rtkit that grants or refuses; it notes what was asked of it, and that
// every request was for the thread named.
struct FakeSystem {
    FakeSystem(int directUpToPriority, int priorityLimit, bool grants)
        : directUpTo(directUpToPriority), limit(priorityLimit), rtkitGrants(grants) {}

    int directUpTo;
    int limit;
    bool rtkitGrants;
    std::vector<int> directTries;
    std::vector<int> rtkitTries;
    bool otherThreadAsked = false;

    RealtimeRequests Requests() {
        return {[this](pid_t thread, int priority) {
                    otherThreadAsked |= thread != kThread;
                    directTries.push_back(priority);
                    return priority <= directUpTo;
                },
                [this] { return limit; },
                [this](pid_t thread, int priority) {
                    otherThreadAsked |= thread != kThread;
                    rtkitTries.push_back(priority);
                    return rtkitGrants;
                }};
    }
};

TEST(RealtimeSchedulingTest, TriesEachWayInTurnUntilOneGrants) {
    struct Case {
        const char* name;
        FakeSystem system;
        bool granted;
        std::vector<int> directTries;
        std::vector<int> rtkitTries;
    };
    const Case cases[] = {
        // system: directly up to, RLIMIT_RTPRIO, rtkit grants
        {"privileged", {99, 0, false}, true, {kPriority}, {}},
        {"limit above the priority", {10, 10, false}, true, {kPriority}, {}},
        {"limit below the priority", {2, 2, false}, true, {kPriority, 2}, {}},
        {"rtkit", {0, 0, true}, true, {kPriority}, {kPriority}},
        {"limit refused, rtkit", {0, 2, true}, true, {kPriority, 2}, {kPriority}},
        {"everything refused", {0, 0, false}, false, {kPriority}, {kPriority}},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        RealtimeScheduling scheduling(c.system.Requests());
        EXPECT_EQ(scheduling.Raise(kThread, kPriority), c.granted);
        EXPECT_EQ(c.system.directTries, c.directTries);
        EXPECT_EQ(c.system.rtkitTries, c.rtkitTries);
        EXPECT_FALSE(c.system.otherThreadAsked);
    }
}

// A new connection to the sound server asks again; rtkit, which waits on the bus, only until it
// has once refused.
TEST(RealtimeSchedulingTest, RealtimeKitIsNotAskedAgainOnceItRefused) {
    for (const bool grants : {true, false}) {
        SCOPED_TRACE(grants ? "granted" : "refused");
        FakeSystem system{0, 0, grants};
        RealtimeScheduling scheduling(system.Requests());
        EXPECT_EQ(scheduling.Raise(kThread, kPriority), grants);
        EXPECT_EQ(scheduling.Raise(kThread, kPriority), grants);
        EXPECT_EQ(system.directTries, std::vector<int>(2, kPriority));
        EXPECT_EQ(system.rtkitTries, std::vector<int>(grants ? 2 : 1, kPriority));
    }
}

// Whatever this user may do: another thread is raised, never the one that asks; the answer is
// that thread's real policy; and a refusal leaves it, and the process's RLIMIT_RTTIME, as they
// were, without a word.
TEST(RealtimeSchedulingTest, RaisesTheThreadNamedAndIsQuietWhenRefused) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &before), 0);
    std::promise<pid_t> started;
    std::promise<void> raised;
    int policy = -1;
    sched_param parameter{};
    std::thread raisedThread([&] {
        started.set_value(gettid());
        raised.get_future().wait();
        policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        sched_getparam(0, &parameter);
    });
    testing::internal::CaptureStderr();
    RealtimeScheduling scheduling;
    const bool granted = scheduling.Raise(started.get_future().get(), kPriority);
    const std::string said = testing::internal::GetCapturedStderr();
    const int askingPolicy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    raised.set_value();
    raisedThread.join();
    EXPECT_EQ(askingPolicy, SCHED_OTHER);
    if (granted) {
        EXPECT_EQ(policy, SCHED_RR);
        EXPECT_GE(parameter.sched_priority, 1);
        EXPECT_LE(parameter.sched_priority, kPriority);
    } else {
        EXPECT_EQ(policy, SCHED_OTHER);
        EXPECT_EQ(said, "");
        rlimit after{};
        ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &after), 0);
        EXPECT_EQ(after.rlim_max, before.rlim_max);
    }
}

// A system bus that takes the connection and never answers (a stuck dbus-daemon) is given up
// on: the request ends, refused, instead of waiting with the sound server's connection.
TEST(RealtimeSchedulingTest, ASystemBusThatDoesNotAnswerIsNotWaitedFor) {
    char folder[] = "/tmp/velmo-stuck-bus-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string socketPath = std::string(folder) + "/bus";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0); // connections wait in the backlog, never answered
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);
        ::_exit(SystemRealtimeRequests().askRealtimeKit(::gettid(), kPriority) ? 1 : 0);
    }
    int status = -1;
    for (int wait = 0; wait < 1000 && ::waitpid(child, &status, WNOHANG) == 0; ++wait) {
        ::usleep(10000);
    }
    if (status == -1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the request was still waiting for the bus after 10 s";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(listening);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace velmo
