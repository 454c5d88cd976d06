// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_items.h"
#include "library/midi_records.h"
#include "playback/playback_messages.h"
#include "session/library_file_copy.h"
#include "session/prompter.h"
#include "store/readable_file.h"
#include "store/vessel.h"
#include "ui/dialogs/open_dialog.h"
#include "ui/window/main_window.h"
#include "ui/window/midi_import.h"
#include "ui/window/record_list_model.h"
#include "ui/window/record_list_widget.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <utility>

// Adding MIDI files, chosen in the open dialog or dropped from the desktop's file manager.

namespace velmo {

namespace {

// How often the views are rebuilt while an import replaces records.
constexpr std::chrono::milliseconds kViewsRebuildInterval{250};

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

// Names the files whose copies failed, a few of them when there are many.
std::string FailedCopiesMessage(const QStringList& fileNames) {
    constexpr qsizetype kNamesShown = 10;
    QStringList lines = fileNames.mid(0, kNamesShown);
    if (fileNames.size() > kNamesShown) {
        lines.append(QStringLiteral("ほか %1 個").arg(fileNames.size() - kNamesShown));
    }
    return lines.join(QStringLiteral("\r\n")).toStdString() +
           "\r\nライブラリフォルダにコピーできませんでした。";
}

// The name the record of the file at path takes: its last part.
QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The ID of the last record in library order, the one just added; 0 without records.
std::int32_t LastRecordId() {
    const TVessel* source = GetSourceVessel();
    if (source == nullptr || source->Items().Count() == 0) {
        return 0;
    }
    return ItemID(*source->Items().Children(source->Items().Count() - 1));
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

bool MainWindow::TakesMidiName(const QString& path) {
    return path.right(3).toLower() == QStringLiteral("mid");
}

void MainWindow::AddEachMidiFile(const QStringList& paths) {
    Import().Add(paths, false);
}

MidiImport& MainWindow::Import() {
    if (import_ == nullptr) {
        MidiImport::Steps steps;
        steps.takesName = &MainWindow::TakesMidiName;
        steps.begin = [this](ImportBatch& batch) { Guard([&] { BeginImportBatch(batch); }); };
        steps.add = [this](ImportBatch& batch, const ImportedFile& file) {
            std::optional<LibraryCopy> copy;
            Guard([&] { copy = MakeMidiRecord(batch, file); });
            return copy;
        };
        steps.endSlice = [this](ImportBatch& batch) {
            Guard([&] { ShowImportedRecords(batch, false); });
        };
        steps.end = [this](ImportBatch& batch) { Guard([&] { EndImportBatch(batch); }); };
        import_ = new MidiImport(*this, std::move(steps));
    }
    return *import_;
}

void MainWindow::BeginImportBatch(ImportBatch& batch) {
    // Names already in the library, and names that come twice in the batch, each ask once.
    std::unordered_set<QString> seen;
    int replacing = 0;
    for (const ImportedFile& file : batch.files) {
        if (!TakesMidiName(file.path)) {
            continue;
        }
        const QString name = FileNameOf(file.path);
        if (!seen.insert(name).second || FindMidiFile(name.toStdString()) > 0) {
            ++replacing;
        }
    }
    batch.askForAll = replacing > 1;
}

void MainWindow::ShowImportedRecords(ImportBatch& batch, bool last) {
    recordListModel_->ShowHeldAppends();
    ShowCounts();
    const auto now = std::chrono::steady_clock::now();
    if (batch.viewsOutOfDate && (last || now - batch.viewsRebuilt >= kViewsRebuildInterval)) {
        batch.viewsOutOfDate = false;
        batch.viewsRebuilt = now;
        RefreshMidiList();
        RefreshAlbumTree();
    }
}

void MainWindow::EndImportBatch(ImportBatch& batch) {
    ShowImportedRecords(batch, true);
    if (!batch.failedCopies.isEmpty()) {
        prompter_.ShowMessage(FailedCopiesMessage(batch.failedCopies));
    }
    if (batch.playFirst && batch.firstAdded > 0) {
        PlayAddedRecord(batch.firstAdded);
    } else if (batch.anyAdded) {
        // New entries stand at the end of the list; the last is brought into view once, after all.
        recordList->scrollTo(recordListModel_->index(recordListModel_->rowCount() - 1));
    }
}

std::int32_t MainWindow::AddMidiFile(const QString& path) {
    if (!TakesMidiName(path)) {
        return 0;
    }
    ImportBatch single;
    const ImportedFile file{
        path, ReadableFile::Open(QFile::encodeName(path).toStdString()).Result(), false};
    const std::optional<LibraryCopy> copy = MakeMidiRecord(single, file);
    if (!copy) {
        return 0;
    }
    ShowCounts();
    if (single.viewsOutOfDate) {
        RefreshMidiList();
        RefreshAlbumTree();
    }
    CopyIntoLibraryFolder(*copy);
    return single.firstAdded;
}

bool MainWindow::AnswersReplace(ImportBatch& batch, const std::string& question) {
    if (batch.replaceRest) {
        return *batch.replaceRest;
    }
    if (!batch.askForAll) {
        return prompter_.ConfirmYesNo(question);
    }
    switch (prompter_.ConfirmForBatch(question)) {
    case BatchAnswer::Yes:
        return true;
    case BatchAnswer::YesToAll:
        batch.replaceRest = true;
        return true;
    case BatchAnswer::NoToAll:
        batch.replaceRest = false;
        return false;
    case BatchAnswer::No:
        break;
    }
    return false;
}

std::optional<LibraryCopy> MainWindow::MakeMidiRecord(ImportBatch& batch,
                                                      const ImportedFile& source) {
    const QString& path = source.path;
    if (!TakesMidiName(path)) {
        return std::nullopt;
    }
    const QString fileName = FileNameOf(path);
    const std::string file = fileName.toStdString();
    // Refused before anything changes. A FIFO or a device in place of the file would otherwise
    // hold the window or be copied as an empty file.
    if (HasLineBreak(fileName)) {
        prompter_.ShowMessage(OnOneLine(fileName) + "\r\n" + kLineBreakInNameMessage);
        return std::nullopt;
    }
    if (source.source == ReadableFile::Outcome::NotAFile) {
        prompter_.ShowMessage(file + "\r\n" + kMidiFileUnreadableMessage);
        return std::nullopt;
    }
    // A name mistyped on the command line would leave a record that can never play; one whose
    // file the library folder still holds plays that copy, so it is kept.
    if (source.source == ReadableFile::Outcome::Missing && !LibraryFolderHolds(fileName)) {
        prompter_.ShowMessage(file + "\r\n" + kMidiFileMissingMessage);
        return std::nullopt;
    }

    std::optional<TMidiProp> replaced;
    const std::int32_t found = FindMidiFile(file);
    if (found > 0) {
        const bool replace = AnswersReplace(
            batch, file + "\r\nすでに同名のファイルが存在します。\r\n入れ替えますか？");
        // A close while the question was open has saved the library already.
        if (!replace || (batch.imported && !Import().Runs(batch))) {
            return std::nullopt;
        }
        TMidiProp old;
        velmo::ReadMidiData(found, old);
        DeleteMidiData(found);
        replaced = old;
    }
    if (batch.imported) {
        recordListModel_->HoldAppends();
    }
    AddMidiData(file);
    AppendLastMidi();
    if (replaced) {
        WriteMidiData(-1, *replaced);
        batch.viewsOutOfDate = true;
    }
    if (const std::int32_t added = LastRecordId(); added > 0) {
        batch.anyAdded = true;
        if (batch.firstAdded == 0) {
            batch.firstAdded = added;
        }
    }
    const QString destination =
        QString::fromStdString((LibraryFolder() / fileName.toStdString()).string());
    return LibraryCopy{path, destination, fileName};
}

bool MainWindow::LibraryFolderHolds(const QString& fileName) const {
    std::error_code unknown;
    return std::filesystem::is_regular_file(LibraryFolder() / fileName.toStdString(), unknown);
}

void MainWindow::CopyIntoLibraryFolder(const LibraryCopy& copy) {
    // The record stays either way; playing it needs the copy, so the user hears of a failure.
    if (!CopyIntoLibrary(copy.source, copy.destination)) {
        prompter_.ShowMessage(FailedCopiesMessage({copy.fileName}));
    }
}

} // namespace velmo
