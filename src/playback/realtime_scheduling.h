// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <sys/types.h>

namespace velmo {

// The system's ways of raising a thread of this process (by its id, gettid()) to real-time
// round-robin scheduling; tests replace them.
struct RealtimeRequests {
    // Sets the policy directly: allowed with CAP_SYS_NICE, or up to RLIMIT_RTPRIO.
    std::function<bool(pid_t thread, int priority)> setRoundRobin;
    // RLIMIT_RTPRIO as it stands (0 for most users).
    std::function<int()> priorityLimit;
    // Asks rtkit on the system bus, as PulseAudio's own clients and servers do; the bus and
    // rtkit are each waited for a bounded time.
    std::function<bool(pid_t thread, int priority)> askRealtimeKit;
};

RealtimeRequests SystemRealtimeRequests();

// A render thread that waits behind every busy thread of the machine breaks the sound up, so it
// asks to run before them: directly where the user may, at the highest priority allowed up to
// `priority`, else through rtkit. Asked from another thread than the one raised, so that the
// waits on the bus never hold up the sound. Once rtkit has refused or not answered, it is not
// asked again: a later request (a new connection to the sound server) would only wait for the
// same answer. A refusal is no error: the thread runs on as it was.
class RealtimeScheduling {
public:
    explicit RealtimeScheduling(RealtimeRequests requests = SystemRealtimeRequests())
        : requests_(std::move(requests)) {}

    // Answers whether thread now runs in real time.
    bool Raise(pid_t thread, int priority);

private:
    RealtimeRequests requests_;
    std::atomic<bool> realtimeKitRefused_ = false;
};

// The one the program's sound outputs share.
RealtimeScheduling& ProcessRealtimeScheduling();

} // namespace velmo
