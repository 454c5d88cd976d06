// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/realtime_scheduling.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace velmo {
namespace {

constexpr int kPriority = 4;

// A system that lets the policy be set directly up to a priority (0: not at all), with an
// RLIMIT_RTPRIO, and an rtkit that grants or refuses; it notes what was asked of it.
struct FakeSystem {
    int directUpTo;
    int limit;
    bool rtkitGrants;
    std::vector<int> directTries;
    std::vector<int> rtkitTries;

    RealtimeRequests Requests() {
        return {[this](int priority) {
                    directTries.push_back(priority);
                    return priority <= directUpTo;
                },
                [this] { return limit; },
                [this](int priority) {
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
        {"privileged", {99, 0, false, {}, {}}, true, {kPriority}, {}},
        {"limit above the priority", {10, 10, false, {}, {}}, true, {kPriority}, {}},
        {"limit below the priority", {2, 2, false, {}, {}}, true, {kPriority, 2}, {}},
        {"rtkit", {0, 0, true, {}, {}}, true, {kPriority}, {kPriority}},
        {"limit refused, rtkit", {0, 2, true, {}, {}}, true, {kPriority, 2}, {kPriority}},
        {"everything refused", {0, 0, false, {}, {}}, false, {kPriority}, {kPriority}},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeThisThreadRealtime(kPriority, c.system.Requests()), c.granted);
        EXPECT_EQ(c.system.directTries, c.directTries);
        EXPECT_EQ(c.system.rtkitTries, c.rtkitTries);
    }
}

// Whatever this user may do: the answer is the thread's real policy, and a refusal leaves the
// thread as it was without a word.
TEST(RealtimeSchedulingTest, AnswersWhatTheSystemDidAndIsQuietWhenRefused) {
    bool granted = false;
    int policy = -1;
    sched_param parameter{};
    testing::internal::CaptureStderr();
    std::thread([&] {
        granted = MakeThisThreadRealtime(kPriority);
        policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        sched_getparam(0, &parameter);
    }).join();
    const std::string said = testing::internal::GetCapturedStderr();
    if (granted) {
        EXPECT_EQ(policy, SCHED_RR);
        EXPECT_GE(parameter.sched_priority, 1);
        EXPECT_LE(parameter.sched_priority, kPriority);
    } else {
        EXPECT_EQ(policy, SCHED_OTHER);
        EXPECT_EQ(said, "");
    }
}

} // namespace
} // namespace velmo
