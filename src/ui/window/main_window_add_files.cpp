// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/library_session.h"
#include "ui/dialogs/open_dialog.h"
#include "ui/window/import_progress_box.h"
#include "ui/window/main_window.h"
#include "ui/window/record_list_model.h"
#include "ui/window/record_list_widget.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

// Adding MIDI files, chosen in the open dialog or dropped from the desktop's file manager, and
// what the window shows of the import that adds them.

namespace velmo {

namespace {

// The local files of a drop from another program, in the order of the drop; empty for anything
// else, the window's own drags included.
QStringList DroppedFiles(const QDropEvent& drop) {
    QStringList files;
    if (drop.source() != nullptr || drop.mimeData() == nullptr || !drop.mimeData()->hasUrls()) {
        return files;
    }
    for (const QUrl& url : drop.mimeData()->urls()) {
        if (url.isLocalFile()) {
            files.append(url.toLocalFile());
        }
    }
    return files;
}

} // namespace

void MainWindow::AddMidiFiles() {
    controls_.midiFileDialog->Filter = QStringLiteral("MIDI  *.mid|*.mid");
    controls_.midiFileDialog->AllowMultiSelect = true;
    if (!controls_.midiFileDialog->Execute(this)) {
        return;
    }
    AddEachMidiFile(controls_.midiFileDialog->Files);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    return HandleDropFiles(watched, event) || QWidget::eventFilter(watched, event);
}

bool MainWindow::HandleDropFiles(QObject* target, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr || widget->window() != this) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = DroppedFiles(*drop);
    if (files.isEmpty()) {
        return false;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // The files are added once the drop has finished, so that a question asked on the way
        // does not hold up the file manager.
        QMetaObject::invokeMethod(
            this, [this, files] { Guard([&] { AddEachMidiFile(files); }); }, Qt::QueuedConnection);
    }
    return true;
}

void MainWindow::AddEachMidiFile(const QStringList& paths) {
    session_->Import(paths, false);
}

QDialog* MainWindow::ImportProgress() const {
    return importProgress_->Box();
}

bool MainWindow::MayMakeRecords() {
    return QApplication::activeModalWidget() == nullptr;
}

void MainWindow::RecordAdded() {
    recordListModel_->HoldAppends();
    AppendLastMidi();
}

void MainWindow::ShowAddedRecords(bool rebuildViews) {
    recordListModel_->ShowHeldAppends();
    ShowCounts();
    if (rebuildViews) {
        RefreshMidiList();
        RefreshAlbumTree();
    }
}

void MainWindow::ImportProgressed() {
    importProgress_->Update();
}

void MainWindow::ImportEnded(const ImportEnd& end) {
    if (end.playFirst && end.firstAdded > 0) {
        PlayAddedRecord(end.firstAdded);
    } else if (end.firstAdded > 0) {
        // New entries stand at the end of the list; the last is brought into view once, after all.
        controls_.recordList->scrollTo(recordListModel_->index(recordListModel_->rowCount() - 1));
    }
}

void MainWindow::ReportError(std::exception_ptr error) {
    Guard([&] { std::rethrow_exception(error); });
}

} // namespace velmo
