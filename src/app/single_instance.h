// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/desktop/launch_feedback.h"

#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace velmo {

inline constexpr const char* kInstanceLockFileName = "Velmo.lock";

// One window per data folder. The first start locks "Velmo.lock" in the data folder for its
// whole run and, while its window takes requests, listens on a local socket named after the
// folder; a later start hands its files to it through that socket and ends. A lock left by a
// process that is gone is taken over.
class SingleInstance : public QObject {
public:
    enum class Outcome {
        Primary,    // this process holds the lock
        HandedOver, // the running window took this start's files
        NoAnswer,   // another process holds the lock and took nothing
        Unguarded,  // the lock could not be written; the program runs without it
    };

    // How long a later start waits for the window to answer once it has reached it, and to reach
    // one whose process is stopped.
    static constexpr std::chrono::milliseconds kAnswerTime{3000};
    // How long it waits for a window that runs but does not listen yet: one that is loading a
    // large library, or saving it as it closes.
    static constexpr std::chrono::milliseconds kStartUpTime{60000};

    explicit SingleInstance(std::filesystem::path dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands files (absolute paths) and the start's launch tokens to the
    // process that holds it. Blocks until one of the two has happened or the waits above have
    // run out.
    Outcome Start(const QStringList& files, const LaunchTokens& launch = {});

    // Primary: takes requests of later starts from now on, until StopListening. False, with the
    // reason on standard error, when the socket cannot be made.
    bool Listen();
    void StopListening();
    // Primary: gives the data folder up before the process ends without unwinding (its display
    // has gone), so that the next start does not find a lock of a process that is gone.
    void ReleaseLock();
    // Listens while the window is open: stops as a close request begins, so that later starts
    // wait for the lock rather than hand files to a window that is saving for the last time, and
    // listens again when the window stays open after all.
    void ListenWhileOpen(QObject& window);

    // Primary: asked for each later start, with the files it was given (possibly none) and what
    // its launcher gave it. Must not run nested event loops; true takes the request. A refused
    // start tries again, so that it becomes the primary itself once this process has gone.
    std::function<bool(const QStringList& files, const LaunchTokens& launch)> OnRequest;

    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    // The local socket's name for a data folder: a path in $XDG_RUNTIME_DIR when that is set,
    // otherwise a name that Qt places in the temporary folder. The user's ID is part of it.
    static QString ServerName(const std::filesystem::path& dataFolder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Delivery { Answered, Refused, Unanswered, NotConnected };

    Delivery Deliver(const QStringList& files, const LaunchTokens& launch);
    bool LockHolderIsRunning() const;
    // Lets go of the lock, and says so when its file cannot be removed.
    void Unlock();
    void AcceptConnections();
    void ReadRequest(QLocalSocket* socket);

    std::filesystem::path dataFolder_;
    QString serverName_;
    QLockFile lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace velmo
