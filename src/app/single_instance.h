#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace velmo {

inline constexpr const char* kInstanceLockFileName = "Velmo.lock";

// One window per data folder. The first start locks "Velmo.lock" in the data folder for its
// whole run and listens on a local socket named after the folder; a later start hands its files
// to it through that socket and ends. A lock left by a process that is gone is taken over.
class SingleInstance : public QObject {
public:
    enum class Outcome {
        Primary,    // this process holds the lock and listens for later starts
        HandedOver, // the running window took this start's files
        NoAnswer,   // another process holds the lock but took nothing within the answer time
        Unguarded,  // the lock could not be written; the program runs without it
    };

    // How long a later start waits for the running window, from its first attempt.
    static constexpr std::chrono::milliseconds kAnswerTime{3000};

    explicit SingleInstance(std::filesystem::path dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and listens, or hands files (absolute paths) to the process that holds it.
    // Blocks for at most kAnswerTime (and a little grace for the answer to arrive).
    Outcome Start(const QStringList& files);

    // Primary: asked for each later start, with the files it was given (possibly none). Must not
    // run nested event loops; true takes the request. A refused start tries again, so that it
    // becomes the primary itself once this process has gone.
    std::function<bool(const QStringList& files)> OnRequest;

    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    // The local socket's name for a data folder: a path in $XDG_RUNTIME_DIR when that is set,
    // otherwise a name that Qt places in the temporary folder. The user's ID is part of it.
    static QString ServerName(const std::filesystem::path& dataFolder);

private:
    enum class Delivery { Answered, Refused, NotConnected };

    bool Listen();
    Delivery Deliver(const QStringList& files, std::chrono::steady_clock::time_point giveUpAt);
    void AcceptConnections();
    void ReadRequest(QLocalSocket* socket);

    std::filesystem::path dataFolder_;
    QString serverName_;
    QLockFile lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace velmo
