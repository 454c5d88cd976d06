// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playback_controller.h"
#include "ui/main_window.h"
#include "ui/record_list_model.h"

#include <QApplication>
#include <QTimer>
#include <exception>
#include <utility>

// Requests from outside the window: files to open from the command line, a later start or the
// desktop's media controls; raising the window; the system asking the program to end.

namespace velmo {

namespace {

// How often files wait for an open box or dialog to close.
constexpr int kModalRetryMilliseconds = 250;

} // namespace

void MainWindow::RaiseWindow() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::OpenFiles(const QStringList& paths) {
    pendingFiles_.append(paths);
    if (openFilesTimer_ == nullptr) {
        openFilesTimer_ = new QTimer(this);
        openFilesTimer_->setSingleShot(true);
        connect(openFilesTimer_, &QTimer::timeout, this, &MainWindow::OpenPendingFiles);
    }
    openFilesTimer_->start(0);
}

void MainWindow::OpenPendingFiles() {
    if (pendingFiles_.isEmpty()) {
        return;
    }
    // While a box or dialog is open the window takes no other input, as with a drop.
    if (QApplication::activeModalWidget() != nullptr) {
        openFilesTimer_->start(kModalRetryMilliseconds);
        return;
    }
    const QStringList paths = std::exchange(pendingFiles_, {});
    Guard([&] { AddFilesAndPlayFirst(paths); });
}

void MainWindow::AddFilesWaitingToOpen() {
    if (pendingFiles_.isEmpty() || !DatabaseLoaded()) {
        return;
    }
    const QStringList paths = std::exchange(pendingFiles_, {});
    Guard([&] { AddEachMidiFile(paths); });
}

void MainWindow::AddFilesAndPlayFirst(const QStringList& paths) {
    if (!DatabaseLoaded()) {
        return;
    }
    std::int32_t firstAdded = 0;
    for (const QString& path : paths) {
        const std::int32_t added = AddMidiFile(path);
        if (firstAdded == 0) {
            firstAdded = added;
        }
    }
    if (firstAdded > 0) {
        PlayAddedRecord(firstAdded);
    }
}

void MainWindow::PlayAddedRecord(std::int32_t id) {
    // A new record's entry stands at the end of the record list.
    const RecordListModel& entries = RecordEntries();
    for (int row = entries.rowCount() - 1; row >= 0; --row) {
        if (entries.EntryData(row) == id) {
            recordList->setCurrentIndex(entries.index(row));
            recordList->scrollTo(entries.index(row));
            // The play command would resume the paused record instead of playing this one.
            if (Playback().State() == PlayState::SinglePaused) {
                Stop();
            }
            PlaySelectedRecord();
            return;
        }
    }
}

std::optional<std::string> MainWindow::CloseForShutdown() {
    try {
        bool canClose = true;
        PrepareToClose(canClose);
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return kUnknownErrorMessage;
    }
}

} // namespace velmo
