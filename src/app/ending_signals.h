// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <iterator>

namespace velmo {

// The signals that end a command-line program: the terminal's interrupt, a request to end, the
// terminal's hang-up.
inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// While it lives, the ending signals run `handler`, each with all of them blocked, so that a
// second one waits until the first is handled. A signal ignored before (as under nohup) stays
// ignored. Destroying it gives them back their earlier handling. One at a time.
class EndingSignalHandler {
public:
    explicit EndingSignalHandler(void (*handler)(int signal));
    ~EndingSignalHandler();
    EndingSignalHandler(const EndingSignalHandler&) = delete;
    EndingSignalHandler& operator=(const EndingSignalHandler&) = delete;

private:
    struct sigaction previous_[std::size(kEndingSignals)]{};
};

// Gives the signal its default action back and raises it. Safe in a signal handler, where the
// process ends once the handler returns.
void RaiseWithDefaultAction(int signal);

} // namespace velmo
