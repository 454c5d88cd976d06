// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include "library/album_tree_view.h"
#include "library/albums.h"
#include "library/database_lifecycle.h"
#include "library/midi_records.h"
#include "session/library_session.h"
#include "session/midi_import.h"
#include "store/data_item.h"
#include "store/vessel.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_model.h"
#include "ui/window/status_bar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <fstream>

namespace velmo {

// Runs a real MainWindow over temporary folders and gives tests short ways to feed it and read it.
// A test may first write a database with StoreLibrary; Start then creates the window on the same
// data folder, and whatever goes through window_ needs Start to have run. Input reaches the window
// as events, selections or imports, while the readers turn its models and status bar into plain
// strings to compare.
WindowTest::WindowTest() {
    EXPECT_TRUE(dataDir_.isValid());
    EXPECT_TRUE(sourceDir_.isValid());
}

WindowTest::~WindowTest() {
    // Destroyed here and not with the members, so that the events below run when the window is
    // gone but the poster and the device still exist.
    window_.reset();
    // Notices posted for a window that is gone must not reach the next test.
    QCoreApplication::processEvents();
}

std::filesystem::path WindowTest::DataFolder() const {
    return std::filesystem::path(dataDir_.path().toStdString());
}

// Works on a Library of its own that ends with this call; only what SaveDatabase writes to the
// data folder remains. The folder and the container are made before the load, and the edits come
// between load and save.
void WindowTest::StoreLibrary(const std::vector<StoredRecord>& records,
                              const std::vector<StoredAlbum>& albums) {
    Library library;
    DatabaseLifecycle lifecycle(library, DataFolder());
    lifecycle.EnsureLibraryFolder();
    lifecycle.CreateDatabaseContainer();
    lifecycle.LoadDatabase();
    for (const StoredRecord& record : records) {
        AddMidiData(library, record.file);
        WriteMidiData(library, -1, TMidiProp{-1, record.title, record.artist, "", record.rating});
        TCheckStringItem& items = GetSourceVessel(library)->Items();
        // The record just added is the last child, hence Count() - 1; the albums below are found
        // the same way.
        items.Children(items.Count() - 1)->SetChecked(record.marked);
    }
    // Adding an album needs a tree to tell about it, and there is no window yet.
    NullAlbumTreeView tree;
    for (const StoredAlbum& album : albums) {
        AddAlbum(library, album.title, tree);
        TCheckStringItem& items = GetUserVessel(library)->Items();
        auto& item = static_cast<TDataItem&>(*items.Children(items.Count() - 1));
        const auto id = static_cast<std::int32_t>(item.ID());
        for (std::int32_t record : album.entries) {
            AddAlbumEntry(library, id, record);
        }
        SetAlbumExpanded(library, id, album.expanded ? 1 : 0);
        item.SetChecked(album.marked);
    }
    lifecycle.SaveDatabase();
}

void WindowTest::Start() {
    window_ = std::make_unique<MainWindow>(prompter_, device_, DataFolder());
    auto dialog = std::make_unique<ScriptedOpenDialog>();
    // The pointer is taken before the move, which leaves dialog empty. The window owns the object
    // from then on, so openDialog_ must not be used once the window is gone.
    openDialog_ = dialog.get();
    window_->SetOpenDialog(std::move(dialog));
}

bool WindowTest::RequestClose() {
    QCloseEvent close;
    // sendEvent returns after the handler has run, so the answer can be read at once. Unlike
    // QWidget::close(), it does not itself hide a window that accepts.
    QCoreApplication::sendEvent(window_.get(), &close);
    return close.isAccepted();
}

void WindowTest::WaitForImport() {
    // Lets work that is only posted begin first; otherwise Busy() could be false before the import
    // has started.
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->Session().Imports().Busy(); }, 20000));
}

void WindowTest::AddFile(const QString& path) {
    window_->Session().Import({path}, false);
    WaitForImport();
}

QString WindowTest::MakeSourceFile(const std::string& relativePath, const std::string& content) {
    // Named with the very bytes given, which need not be UTF-8.
    const std::filesystem::path path =
        std::filesystem::path(sourceDir_.path().toStdString()) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before the path is handed out. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    return QFile::decodeName(path.c_str());
}

std::vector<std::string> WindowTest::ListCaptions() const {
    std::vector<std::string> captions;
    const RecordListModel& model = window_->RecordEntries();
    for (int row = 0; row < model.rowCount(); ++row) {
        captions.push_back(model.index(row).data().toString().toStdString());
    }
    return captions;
}

std::vector<std::string> WindowTest::TreeLines() const {
    std::vector<std::string> lines;
    const AlbumTreeModel& model = window_->AlbumNodes();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex album = model.index(row, 0);
        std::string line = album.data().toString().toStdString() + "[";
        for (int entry = 0; entry < model.rowCount(album); ++entry) {
            if (entry > 0) {
                line += ',';
            }
            line += model.index(entry, 0, album).data().toString().toStdString();
        }
        // An album without entries gives "title[]".
        lines.push_back(line + "]");
    }
    return lines;
}

std::string WindowTest::Panel(int panel) const {
    return window_->Controls().statusBar->PanelText(panel).toStdString();
}

std::vector<std::string> WindowTest::Asked(ScriptedPrompter::Kind kind) const {
    std::vector<std::string> texts;
    for (const auto& question : prompter_.asked) {
        if (question.kind == kind) {
            texts.push_back(question.text);
        }
    }
    return texts;
}

void WindowTest::ShowActive() {
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
}

void WindowTest::Press(QWidget* focus, QKeyCombination keys) {
    // The reason matters to some controls: a line edit, for one, selects its text when Tab brings
    // the focus.
    focus->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
}

void WindowTest::SelectRecordRow(int row) {
    window_->Controls().recordList->setCurrentIndex(window_->RecordEntries().index(row));
}

void WindowTest::SelectTreeNode(int albumRow, int entryRow) {
    const QModelIndex album = window_->AlbumNodes().index(albumRow, 0);
    // A negative entryRow selects the album itself: (2) is the third album, (2, 0) its first
    // entry.
    window_->Controls().albumTree->setCurrentIndex(
        entryRow < 0 ? album : window_->AlbumNodes().index(entryRow, 0, album));
}

} // namespace velmo
