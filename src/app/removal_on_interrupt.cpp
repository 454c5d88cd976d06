// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/removal_on_interrupt.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace velmo {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set before the handlers are installed; the handler only reads it.
char removedPath[PATH_MAX];

void RemoveAndEnd(int signal) {
    ::unlink(removedPath);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

} // namespace

RemovalOnInterrupt::RemovalOnInterrupt(const std::filesystem::path& path) {
    const std::string absolute = std::filesystem::absolute(path).string();
    if (absolute.size() >= sizeof removedPath) {
        return; // the handler cannot hold it; the file is left like any other output
    }
    std::memcpy(removedPath, absolute.c_str(), absolute.size() + 1);
    struct sigaction handler {};
    handler.sa_handler = &RemoveAndEnd;
    sigemptyset(&handler.sa_mask);
    for (const int signal : kSignals) {
        sigaddset(&handler.sa_mask, signal);
    }
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &handler, &previous_[i]);
        if (previous_[i].sa_handler == SIG_IGN) {
            ::sigaction(kSignals[i], &previous_[i], nullptr); // as under nohup: stays ignored
        }
    }
}

RemovalOnInterrupt::~RemovalOnInterrupt() {
    if (removedPath[0] == '\0') {
        return;
    }
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    removedPath[0] = '\0';
}

} // namespace velmo
