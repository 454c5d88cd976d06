// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"
#include "playback/playback_messages.h"
#include "store/readable_file.h"
#include "ui/library_file_copy.h"
#include "ui/main_window.h"
#include "ui/open_dialog.h"
#include "ui/prompter.h"
#include "ui/record_list_model.h"
#include "ui/record_list_widget.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <system_error>

// Adding MIDI files, chosen in the open dialog or dropped from the desktop's file manager.

namespace velmo {

namespace {

constexpr const char* kLineBreakInNameMessage =
    "ファイル名に改行が含まれているため、追加できません。";

// A record's "File" value holds its name as one line; a name with a line break would never play.
bool HasLineBreak(const QString& name) {
    return name.contains(u'\n') || name.contains(u'\r');
}

// The name as the message box can show it on its first line.
std::string OnOneLine(QString name) {
    return name.replace(u'\r', u' ').replace(u'\n', u' ').toStdString();
}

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
    midiFileDialog->Filter = QStringLiteral("MIDI  *.mid|*.mid");
    midiFileDialog->AllowMultiSelect = true;
    if (!midiFileDialog->Execute(this)) {
        return;
    }
    AddEachMidiFile(midiFileDialog->Files);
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
    bool added = false;
    for (const QString& path : paths) {
        added = AddMidiFile(path) > 0 || added;
    }
    // New entries stand at the end of the list; the last is brought into view once, after all.
    if (added) {
        recordList->scrollTo(recordListModel_->index(recordListModel_->rowCount() - 1));
    }
}

std::int32_t MainWindow::AddMidiFile(const QString& path) {
    if (path.right(3).toLower() != QStringLiteral("mid")) {
        return 0;
    }
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    const std::string file = fileName.toStdString();
    // Refused before anything changes. A FIFO or a device in place of the file would otherwise
    // hold the window or be copied as an empty file.
    if (HasLineBreak(fileName)) {
        prompter_.ShowMessage(OnOneLine(fileName) + "\r\n" + kLineBreakInNameMessage);
        return 0;
    }
    const ReadableFile::Outcome source =
        ReadableFile::Open(QFile::encodeName(path).toStdString()).Result();
    if (source == ReadableFile::Outcome::NotAFile) {
        prompter_.ShowMessage(file + "\r\n" + kMidiFileUnreadableMessage);
        return 0;
    }
    // A name mistyped on the command line would leave a record that can never play; one whose
    // file the library folder still holds plays that copy, so it is kept.
    if (source == ReadableFile::Outcome::Missing && !LibraryFolderHolds(fileName)) {
        prompter_.ShowMessage(file + "\r\n" + kMidiFileMissingMessage);
        return 0;
    }

    std::optional<TMidiProp> replaced;
    const std::int32_t found = FindMidiFile(file);
    if (found > 0) {
        if (!prompter_.ConfirmYesNo(file +
                                    "\r\nすでに同名のファイルが存在します。\r\n入れ替えますか？")) {
            return 0;
        }
        TMidiProp old;
        velmo::ReadMidiData(found, old);
        DeleteMidiData(found);
        replaced = old;
    }
    AddMidiData(file);
    const int row = recordListModel_->rowCount();
    AppendLastMidi();
    const std::int32_t added =
        recordListModel_->rowCount() > row ? recordListModel_->EntryData(row) : 0;
    ShowCounts();
    if (replaced) {
        WriteMidiData(-1, *replaced);
        RefreshMidiList();
        RefreshAlbumTree();
    }
    CopyIntoLibraryFolder(path, fileName);
    return added;
}

bool MainWindow::LibraryFolderHolds(const QString& fileName) const {
    std::error_code unknown;
    return std::filesystem::is_regular_file(LibraryFolder() / fileName.toStdString(), unknown);
}

void MainWindow::CopyIntoLibraryFolder(const QString& source, const QString& fileName) {
    const QString destination =
        QString::fromStdString((LibraryFolder() / fileName.toStdString()).string());
    // The record stays either way; playing it needs the copy, so the user hears of a failure.
    if (!CopyIntoLibrary(source, destination)) {
        prompter_.ShowMessage(fileName.toStdString() +
                              "\r\nライブラリフォルダにコピーできませんでした。");
    }
}

} // namespace velmo
