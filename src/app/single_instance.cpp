// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace velmo {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A request: this tag, the moment (steady clock, shared by all processes of the machine) after
// which its sender no longer waits, the files, and the sender's startup ID and activation token.
// The answer is the one byte kTaken.
constexpr quint32 kRequestTag = 0x564C4D31; // "VLM1"
constexpr char kTaken = 'A';
// The sender waits this much past its own deadline, so that a request taken just before the
// deadline is answered in time.
constexpr std::chrono::milliseconds kAnswerGrace{500};
constexpr std::chrono::milliseconds kRetryPause{50};

qint64 ToWire(Clock::time_point moment) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

int RemainingMilliseconds(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Only the user who runs this window may hand it files.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

QString LockFilePath(const fs::path& dataFolder) {
    return QString::fromStdString((dataFolder / kInstanceLockFileName).string());
}

} // namespace

SingleInstance::SingleInstance(fs::path dataFolder, QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)), serverName_(ServerName(dataFolder_)),
      lock_(LockFilePath(dataFolder_)) {
    // Only a lock whose process is gone is stale, however old it is.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    StopListening();
    Unlock();
}

void SingleInstance::Unlock() {
    if (!lock_.isLocked()) {
        return;
    }
    lock_.unlock();
    // A folder made read-only meanwhile keeps the file; its process gone, the next window of
    // the folder takes it over.
    qint64 holder = 0;
    QString host;
    QString application;
    if (lock_.getLockInfo(&holder, &host, &application) &&
        holder == QCoreApplication::applicationPid()) {
        const QByteArray path = LockFilePath(dataFolder_).toLocal8Bit();
        std::fprintf(stderr,
                     "velmo: %s を削除できません。次にこのフォルダで起動したときに引き継がれます / "
                     "cannot remove %s; the next window of this folder takes it over\n",
                     path.constData(), path.constData());
    }
}

QString SingleInstance::ServerName(const fs::path& dataFolder) {
    std::error_code error;
    fs::path folder = fs::canonical(dataFolder, error);
    if (error) {
        folder = fs::absolute(dataFolder).lexically_normal();
    }
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(folder.string()),
                                                       QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(16);
    const QString name =
        QStringLiteral("velmo-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty() && QDir::isAbsolutePath(runtimeFolder) &&
        QFileInfo(runtimeFolder).isDir()) {
        return QDir(runtimeFolder).filePath(name);
    }
    return name;
}

SingleInstance::Outcome SingleInstance::Start(const QStringList& files,
                                              const LaunchTokens& launch) {
    const Clock::time_point started = Clock::now();
    for (;;) {
        if (lock_.tryLock(0)) {
            return Outcome::Primary;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            std::fprintf(stderr, "velmo: %s cannot be locked; other windows may use it too\n",
                         LockFilePath(dataFolder_).toLocal8Bit().constData());
            return Outcome::Unguarded;
        }
        switch (Deliver(files, launch)) {
        case Delivery::Answered:
            return Outcome::HandedOver;
        case Delivery::Unanswered:
            return Outcome::NoAnswer;
        case Delivery::Refused:
        case Delivery::NotConnected:
            break;
        }
        // The holder is starting up or closing: it listens soon, or lets go of the lock. A
        // stopped one does neither.
        const auto waited = Clock::now() - started;
        if (waited >= kStartUpTime || (waited >= kAnswerTime && !LockHolderIsRunning())) {
            return Outcome::NoAnswer;
        }
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }
}

bool SingleInstance::Listen() {
    if (server_ != nullptr) {
        return true;
    }
    // The lock is ours, so a socket of that name is a leftover of a process that is gone.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    if (!server_->listen(serverName_)) {
        std::fprintf(stderr, "velmo: later starts cannot reach this window: %s\n",
                     server_->errorString().toLocal8Bit().constData());
        StopListening();
        return false;
    }
    return true;
}

void SingleInstance::StopListening() {
    // Requests not read yet are dropped with the server; their senders try again.
    delete server_;
    server_ = nullptr;
}

void SingleInstance::ListenWhileOpen(QObject& window) {
    window.installEventFilter(this);
    Listen();
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        StopListening();
        QPointer<QObject> window = watched;
        QTimer::singleShot(0, this, [this, window] {
            if (window != nullptr && window->property("visible").toBool()) {
                Listen();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

void SingleInstance::ReleaseLock() {
    StopListening();
    Unlock();
}

bool SingleInstance::LockHolderIsRunning() const {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_.getLockInfo(&pid, &host, &application) || host != QSysInfo::machineHostName()) {
        return false;
    }
    // The state follows the program's name, which is in parentheses and may hold any character.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) {
        return false;
    }
    const char state = line[nameEnd + 2];
    return state != 'T' && state != 't' && state != 'Z' && state != 'X';
}

SingleInstance::Delivery SingleInstance::Deliver(const QStringList& files,
                                                 const LaunchTokens& launch) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(static_cast<int>(kAnswerTime.count()))) {
        return Delivery::NotConnected;
    }
    const Clock::time_point giveUpAt = Clock::now() + kAnswerTime;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kRequestTag << ToWire(giveUpAt) << files << launch.startupId << launch.activationToken;
    socket.write(request);
    const Clock::time_point answerBy = giveUpAt + kAnswerGrace;
    while (socket.bytesAvailable() < 1) {
        if (socket.state() != QLocalSocket::ConnectedState ||
            !socket.waitForReadyRead(RemainingMilliseconds(answerBy))) {
            break;
        }
    }
    char answer = 0;
    if (socket.getChar(&answer) && answer == kTaken) {
        return Delivery::Answered;
    }
    // Closed without an answer: the window refused, or stopped listening as it closes.
    return Clock::now() < answerBy ? Delivery::Refused : Delivery::Unanswered;
}

void SingleInstance::AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        // The whole request may have come with the connection.
        if (socket->bytesAvailable() > 0) {
            ReadRequest(socket);
        }
    }
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    quint32 tag = 0;
    qint64 giveUpAt = 0;
    QStringList files;
    LaunchTokens launch;
    in >> tag >> giveUpAt >> files >> launch.startupId >> launch.activationToken;
    if (!in.commitTransaction()) {
        return; // the rest is still on its way
    }
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // A request that waited longer than its sender did is dropped: the sender has told its user
    // that nothing was taken.
    const bool stillWaited = ToWire(Clock::now()) <= giveUpAt;
    if (tag == kRequestTag && stillWaited && OnRequest && OnRequest(files, launch)) {
        socket->putChar(kTaken);
        socket->flush();
        socket->disconnectFromServer();
    } else {
        socket->abort();
    }
}

} // namespace velmo
