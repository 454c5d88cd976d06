// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace velmo {

// The system's ways of raising the calling thread to real-time round-robin scheduling; tests
// replace them.
struct RealtimeRequests {
    // Sets the policy directly: allowed with CAP_SYS_NICE, or up to RLIMIT_RTPRIO.
    std::function<bool(int priority)> setRoundRobin;
    // RLIMIT_RTPRIO as it stands (0 for most users).
    std::function<int()> priorityLimit;
    // Asks rtkit on the system bus, as PulseAudio's own clients and servers do.
    std::function<bool(int priority)> askRealtimeKit;
};

RealtimeRequests SystemRealtimeRequests();

// A render thread that waits behind every busy thread of the machine breaks the sound up, so it
// asks to run before them: directly where the user may, at the highest priority allowed up to
// `priority`, else through rtkit. A refusal is no error: the thread runs on as it was. Answers
// whether the thread now runs in real time.
bool MakeThisThreadRealtime(int priority,
                            const RealtimeRequests& requests = SystemRealtimeRequests());

} // namespace velmo
