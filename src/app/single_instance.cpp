#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace velmo {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A request: this tag, the moment (steady clock, shared by all processes of the machine) after
// which its sender no longer waits, and the files. The answer is the one byte kTaken.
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
    delete server_;
    lock_.unlock();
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

SingleInstance::Outcome SingleInstance::Start(const QStringList& files) {
    const Clock::time_point giveUpAt = Clock::now() + kAnswerTime;
    for (;;) {
        if (lock_.tryLock(0)) {
            Listen();
            return Outcome::Primary;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            std::fprintf(stderr, "velmo: %s cannot be locked; other windows may use it too\n",
                         LockFilePath(dataFolder_).toLocal8Bit().constData());
            return Outcome::Unguarded;
        }
        if (Deliver(files, giveUpAt) == Delivery::Answered) {
            return Outcome::HandedOver;
        }
        if (Clock::now() >= giveUpAt) {
            return Outcome::NoAnswer;
        }
        // The holder is starting up or closing: it listens soon, or lets go of the lock.
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
    }
}

bool SingleInstance::Listen() {
    // The lock is ours, so a socket of that name is a leftover of a process that is gone.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer;
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    if (!server_->listen(serverName_)) {
        std::fprintf(stderr, "velmo: later starts cannot reach this window: %s\n",
                     server_->errorString().toLocal8Bit().constData());
        return false;
    }
    return true;
}

SingleInstance::Delivery SingleInstance::Deliver(const QStringList& files,
                                                 Clock::time_point giveUpAt) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(RemainingMilliseconds(giveUpAt))) {
        return Delivery::NotConnected;
    }
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kRequestTag << ToWire(giveUpAt) << files;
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
    return Delivery::Refused;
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
    in >> tag >> giveUpAt >> files;
    if (!in.commitTransaction()) {
        return; // the rest is still on its way
    }
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // A request that waited longer than its sender did is dropped: the sender has told its user
    // that nothing was taken.
    const bool stillWaited = ToWire(Clock::now()) <= giveUpAt;
    if (tag == kRequestTag && stillWaited && OnRequest && OnRequest(files)) {
        socket->putChar(kTaken);
        socket->flush();
        socket->disconnectFromServer();
    } else {
        socket->abort();
    }
}

} // namespace velmo
