// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_loss.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace velmo {

namespace {

// What one armed DisplayLoss runs, shared by every thread that reports the loss: the last of
// them frees it, whichever it is.
struct Armed {
    explicit Armed(std::function<void()> action)
        : onLoss(std::move(action)), done(ran.get_future().share()) {}

    // Runs onLoss unless it has run or is running; on the event loop's thread only.
    void RunOnce() {
        if (claimed.exchange(true)) {
            return;
        }
        onLoss();
        ran.set_value();
    }

    std::function<void()> onLoss;
    std::atomic<bool> claimed = false;
    std::promise<void> ran;
    std::shared_future<void> done;
};

std::atomic<std::shared_ptr<Armed>> armed;
std::atomic<QtMessageHandler> previousHandler = nullptr;
std::once_flag exitHookInstalled;

// How long a plugin thread that reports the loss waits for the event loop's thread to save.
constexpr auto kSaveWait = std::chrono::seconds(60);

void ReportLoss() {
    const std::shared_ptr<Armed> target = armed.load();
    if (target == nullptr) {
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        // Qt ends the process as soon as this returns.
        target->RunOnce();
        return;
    }
    // The store is only touched on the event loop's thread. The plugin's thread ends the process
    // as soon as this returns, so it waits; should the event loop's thread meet the loss itself
    // first, it saves there at once, and this call finds it done.
    if (!target->claimed) {
        QMetaObject::invokeMethod(
            application,
            [target] {
                if (armed.load() == target) {
                    target->RunOnce();
                }
            },
            Qt::QueuedConnection);
    }
    target->done.wait_for(kSaveWait);
}

void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const QtMessageHandler previous = previousHandler.load()) {
        previous(type, context, message);
    }
    if (type != QtDebugMsg && type != QtInfoMsg && DisplayLoss::IsLossMessage(message)) {
        ReportLoss();
    }
}

extern "C" void RunAtExit() {
    ReportLoss();
}

} // namespace

DisplayLoss::DisplayLoss(std::function<void()> onLoss) {
    armed.store(std::make_shared<Armed>(std::move(onLoss)));
    previousHandler.store(qInstallMessageHandler(&WatchMessages));
    std::call_once(exitHookInstalled, [] { std::atexit(&RunAtExit); });
}

DisplayLoss::~DisplayLoss() {
    qInstallMessageHandler(previousHandler.exchange(nullptr));
    armed.store(nullptr);
}

bool DisplayLoss::IsLossMessage(const QString& message) {
    // The texts of Qt's X11 and Wayland plugins.
    return message.contains(QLatin1String("X11 connection broke")) ||
           message.contains(QLatin1String("Wayland connection broke")) ||
           message.contains(QLatin1String("Wayland connection experienced a fatal error"));
}

} // namespace velmo
