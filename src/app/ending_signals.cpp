// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ending_signals.h"

namespace velmo {

EndingSignalHandler::EndingSignalHandler(void (*handler)(int signal)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        ::sigaction(kEndingSignals[i], &action, &previous_[i]);
        // The earlier action is known only once the new one is installed, so an ignored signal is
        // put back right after. previous_ keeps SIG_IGN, and the destructor just sets it again.
        if (previous_[i].sa_handler == SIG_IGN) {
            ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
        }
    }
}

EndingSignalHandler::~EndingSignalHandler() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
}

void RaiseWithDefaultAction(int signal) {
    struct sigaction standard {};
    // The default must be in place before the raise, or the handler would be run again. Inside a
    // handler of EndingSignalHandler the signal is blocked and stays pending until the return.
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

} // namespace velmo
