// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace velmo {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the thread that runs the event loop. The
// signal handler only writes the signal's number into a pipe; the event loop watches the other
// end, so the work (a close request that saves) runs as an ordinary event, never inside the
// handler. One object at a time; destroying it gives the signals back their earlier handling.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal,
                                QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void ReadPendingSignals();

    std::function<void(int signal)> onSignal_;
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace velmo
