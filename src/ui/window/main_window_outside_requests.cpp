// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playback_controller.h"
#include "session/library_session.h"
#include "ui/window/main_window.h"
#include "ui/window/record_list_model.h"

#include <QTimer>
#include <exception>
#include <utility>

// Requests from outside the window: files to open from the command line, a later start or the
// desktop's media controls; raising the window; the system asking the program to end.

namespace velmo {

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
    if (pendingFiles_.isEmpty() || !DatabaseLoaded()) {
        return;
    }
    // They wait their turn behind an import that runs, and for any box or dialog to close.
    session_->Import(std::exchange(pendingFiles_, {}), true);
}

void MainWindow::PlayAddedRecord(std::int32_t id) {
    // A new record's entry stands at the end of the record list.
    const RecordListModel& entries = RecordEntries();
    for (int row = entries.rowCount() - 1; row >= 0; --row) {
        if (entries.EntryData(row) == id) {
            controls_.recordList->setCurrentIndex(entries.index(row));
            controls_.recordList->scrollTo(entries.index(row));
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
    } catch (...) {
        return SaveFailureText(std::current_exception());
    }
}

} // namespace velmo
