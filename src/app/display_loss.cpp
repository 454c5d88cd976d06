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
#include <mutex>
#include <utility>

namespace velmo {

namespace {

std::function<void()>* armedAction = nullptr;
QtMessageHandler previousHandler = nullptr;
std::once_flag exitHookInstalled;
std::atomic<bool> ran = false;

// How long a plugin thread that reports the loss waits for the event loop's thread to save.
constexpr auto kSaveWait = std::chrono::seconds(60);

void RunOnce() {
    if (armedAction == nullptr || ran.exchange(true)) {
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        (*armedAction)();
        return;
    }
    // The store is only touched on the event loop's thread; the plugin's thread ends the
    // process as soon as this returns, so it waits.
    std::promise<void> done;
    std::function<void()>* action = armedAction;
    QMetaObject::invokeMethod(
        application,
        [action, &done] {
            (*action)();
            done.set_value();
        },
        Qt::QueuedConnection);
    done.get_future().wait_for(kSaveWait);
}

void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
    if (type != QtDebugMsg && type != QtInfoMsg && DisplayLoss::IsLossMessage(message)) {
        RunOnce();
    }
}

extern "C" void RunAtExit() {
    RunOnce();
}

} // namespace

DisplayLoss::DisplayLoss(std::function<void()> onLoss) {
    armedAction = new std::function<void()>(std::move(onLoss));
    ran = false;
    previousHandler = qInstallMessageHandler(&WatchMessages);
    std::call_once(exitHookInstalled, [] { std::atexit(&RunAtExit); });
}

DisplayLoss::~DisplayLoss() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    delete std::exchange(armedAction, nullptr);
}

bool DisplayLoss::IsLossMessage(const QString& message) {
    // The texts of Qt's X11 and Wayland plugins.
    return message.contains(QLatin1String("X11 connection broke")) ||
           message.contains(QLatin1String("Wayland connection broke")) ||
           message.contains(QLatin1String("Wayland connection experienced a fatal error"));
}

} // namespace velmo
