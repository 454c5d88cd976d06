// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"
#include "library/midi_records.h"
#include "store/data_item.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/main_window.h"
#include "ui/window/speed_button.h"
#include "ui/window/status_bar.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QShortcut>
#include <utility>
#include <vector>

// What the keyboard and screen readers need of the main window: names, the Tab order, the
// window's keys, and the copy and paste that stand in for dragging a record onto an album.

namespace velmo {
namespace {

// The views' names are their captions without the leading space.
QString CaptionName(const QLabel& caption) {
    return caption.text().trimmed();
}

} // namespace

void MainWindow::SetUpKeyboard() {
    NameControls();
    OrderTabStops();
    AddShortcuts();
}

void MainWindow::NameControls() {
    albumCaption->setBuddy(albumTree);
    recordCaption->setBuddy(recordList);
    // Item views take their name from themselves only, never from a buddy.
    albumTree->setAccessibleName(CaptionName(*albumCaption));
    recordList->setAccessibleName(CaptionName(*recordCaption));
    toolBar->setAccessibleName(QStringLiteral("ツールバー"));
    playBar->setAccessibleName(QStringLiteral("再生バー"));
    albumSide->setAccessibleName(CaptionName(*albumCaption));
    recordSide->setAccessibleName(CaptionName(*recordCaption));
    statusBar->setAccessibleName(QStringLiteral("ステータスバー"));

    // The four play-bar buttons without a hint.
    previousButton->setAccessibleName(QStringLiteral("前の曲"));
    nextButton->setAccessibleName(QStringLiteral("次の曲"));
    moveUpButton->setAccessibleName(QStringLiteral("上へ移動"));
    moveDownButton->setAccessibleName(QStringLiteral("下へ移動"));

    // Both sides have buttons of the same hint ("再生", "削除", ...); the side tells them apart.
    for (TSpeedButton* button :
         {newAlbumButton, showAllAlbumsButton, albumPropertiesButton, albumDeleteButton,
          expandAllButton, collapseAllButton, albumPlayButton, albumPauseButton, albumStopButton,
          previousButton, nextButton, moveUpButton, moveDownButton}) {
        button->setAccessibleDescription(CaptionName(*albumCaption));
    }
    for (TSpeedButton* button :
         {addMidiFilesButton, selectRecordsButton, showAllRecordsButton, recordPropertiesButton,
          recordDeleteButton, albumsHoldingRecordButton, sortRecordsButton, recordPlayButton,
          recordPauseButton, recordStopButton}) {
        button->setAccessibleDescription(CaptionName(*recordCaption));
    }
}

// In the order the eye reads the window: the tool bar, the album side, the record side, the
// play bar, each from left to right.
void MainWindow::OrderTabStops() {
    QWidget* const order[] = {
        newAlbumButton,
        showAllAlbumsButton,
        albumPropertiesButton,
        albumDeleteButton,
        expandAllButton,
        collapseAllButton,
        addMidiFilesButton,
        selectRecordsButton,
        showAllRecordsButton,
        recordPropertiesButton,
        recordDeleteButton,
        albumsHoldingRecordButton,
        sortRecordsButton,
        albumTree,
        recordList,
        albumPlayButton,
        albumPauseButton,
        albumStopButton,
        previousButton,
        nextButton,
        moveUpButton,
        moveDownButton,
        recordPlayButton,
        recordPauseButton,
        recordStopButton,
        volumeButton,
        helpButton,
        aboutButton,
    };
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// The window's keys, each also told on its buttons. The play keys follow desktop players and leave
// Space, Return and the arrows to the focused control.
void MainWindow::AddShortcuts() {
    struct Key {
        QKeySequence keys;
        void (MainWindow::*command)();
        std::vector<TSpeedButton*> buttons;
    };
    const Key keys[] = {
        {QKeySequence::Open, &MainWindow::AddMidiFiles, {addMidiFilesButton}},
        {QKeySequence::New, &MainWindow::NewAlbum, {newAlbumButton}},
        {QKeySequence::Find, &MainWindow::SelectRecords, {selectRecordsButton}},
        {PlayPauseKeys(),
         &MainWindow::PlayOrPause,
         {albumPlayButton, albumPauseButton, recordPlayButton, recordPauseButton}},
        {StopKeys(), &MainWindow::Stop, {albumStopButton, recordStopButton}},
        {PreviousKeys(), &MainWindow::Previous, {previousButton}},
        {NextKeys(), &MainWindow::Next, {nextButton}},
    };
    for (const Key& key : keys) {
        auto* shortcut = new QShortcut(key.keys, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, command = key.command] { RunCommand([&] { (this->*command)(); }); });
        for (TSpeedButton* button : key.buttons) {
            button->SetShortcutHint(key.keys);
        }
    }
    // The views' own keys (ViewKeys) run these buttons' commands.
    albumPropertiesButton->SetShortcutHint(QKeySequence(Qt::Key_F2));
    recordPropertiesButton->SetShortcutHint(QKeySequence(Qt::Key_F2));
    albumDeleteButton->SetShortcutHint(QKeySequence(QKeySequence::Delete));
    recordDeleteButton->SetShortcutHint(QKeySequence(QKeySequence::Delete));
    ShowViewKeysInMenus();
    // The play key starts the side whose view has the focus, or had it last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == albumTree || now == recordList) {
            albumViewFocusedLast_ = now == albumTree;
        }
    });
}

// The pop-up menus show the views' keys beside their items, which screen readers tell too; the
// views' own keys run them, so the items' keys never act themselves.
void MainWindow::ShowViewKeysInMenus() {
    const std::pair<QAction*, QKeySequence> items[] = {
        {recordPlayItem, QKeySequence(Qt::Key_Return)},
        {recordDeleteItem, QKeySequence(QKeySequence::Delete)},
        {recordPropertiesItem, QKeySequence(Qt::Key_F2)},
        {albumPlayItem, QKeySequence(Qt::Key_Return)},
        {albumDeleteItem, QKeySequence(QKeySequence::Delete)},
        {albumPropertiesItem, QKeySequence(Qt::Key_F2)},
    };
    for (const auto& [item, keys] : items) {
        item->setShortcut(keys);
        item->setShortcutContext(Qt::WidgetShortcut);
    }
}

void MainWindow::CopySelectedRecord() {
    if (const std::optional<std::int32_t> record = recordList->SelectedData()) {
        copiedRecord_ = record;
    }
}

void MainWindow::CopySelectedEntryRecord() {
    const QModelIndex node = albumTree->Selected();
    if (node.isValid() && AlbumTreeModel::Depth(node) == 1) {
        copiedRecord_ = AlbumTreeModel::NodeData(node);
    }
}

void MainWindow::PasteRecordIntoAlbum() {
    QModelIndex album = albumTree->Selected();
    if (!album.isValid() || !copiedRecord_) {
        return;
    }
    if (AlbumTreeModel::Depth(album) == 1) {
        album = album.parent();
    }
    // A record deleted since it was copied is still found by its ID, but no longer stands in the
    // library.
    const TDataItem* record = FindSourceItem(*copiedRecord_);
    if (record == nullptr || record->Parent() == nullptr) {
        copiedRecord_.reset();
        return;
    }
    AddAlbumEntry(AlbumTreeModel::NodeData(album), *copiedRecord_);
    RefreshAlbumTree();
}

} // namespace velmo
