// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/termination_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace velmo {

namespace {

constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, so it has to be a plain global.
volatile std::sig_atomic_t gWriteEnd = -1;
std::array<struct sigaction, kTerminationSignals.size()> gPreviousActions{};

extern "C" void WriteSignalNumber(int signal) {
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // The pipe does not block; when it is full a close request is on its way already.
    [[maybe_unused]] const ssize_t written = write(gWriteEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("signal pipe cannot be created");
    }
    readEnd_ = ends[0];
    gWriteEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::ReadPendingSignals);

    struct sigaction action {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
        sigaction(kTerminationSignals[i], &action, &gPreviousActions[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
        sigaction(kTerminationSignals[i], &gPreviousActions[i], nullptr);
    }
    close(gWriteEnd);
    gWriteEnd = -1;
    close(readEnd_);
}

void TerminationSignals::ReadPendingSignals() {
    unsigned char numbers[16];
    const ssize_t count = read(readEnd_, numbers, sizeof numbers);
    // Several signals that came together ask for one close.
    if (count > 0 && onSignal_) {
        onSignal_(numbers[0]);
    }
}

} // namespace velmo
