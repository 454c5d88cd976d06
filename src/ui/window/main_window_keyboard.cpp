// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"
#include "library/midi_records.h"
#include "playback/playback_controller.h"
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
#include <cstdint>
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
    controls_.albumCaption->setBuddy(controls_.albumTree);
    controls_.recordCaption->setBuddy(controls_.recordList);
    // Item views take their name from themselves only, never from a buddy.
    controls_.albumTree->setAccessibleName(CaptionName(*controls_.albumCaption));
    controls_.recordList->setAccessibleName(CaptionName(*controls_.recordCaption));
    controls_.toolBar->setAccessibleName(QStringLiteral("ツールバー"));
    controls_.playBar->setAccessibleName(QStringLiteral("再生バー"));
    controls_.albumSide->setAccessibleName(CaptionName(*controls_.albumCaption));
    controls_.recordSide->setAccessibleName(CaptionName(*controls_.recordCaption));
    controls_.statusBar->setAccessibleName(QStringLiteral("ステータスバー"));

    // The four play-bar buttons without a hint.
    controls_.previousButton->setAccessibleName(QStringLiteral("前の曲"));
    controls_.nextButton->setAccessibleName(QStringLiteral("次の曲"));
    controls_.moveUpButton->setAccessibleName(QStringLiteral("上へ移動"));
    controls_.moveDownButton->setAccessibleName(QStringLiteral("下へ移動"));

    // Both sides have buttons of the same hint ("再生", "削除", ...); the side tells them apart.
    for (TSpeedButton* button :
         {controls_.newAlbumButton, controls_.showAllAlbumsButton, controls_.albumPropertiesButton,
          controls_.albumDeleteButton, controls_.expandAllButton, controls_.collapseAllButton,
          controls_.albumPlayButton, controls_.albumPauseButton, controls_.albumStopButton,
          controls_.previousButton, controls_.nextButton, controls_.moveUpButton,
          controls_.moveDownButton}) {
        button->setAccessibleDescription(CaptionName(*controls_.albumCaption));
    }
    for (TSpeedButton* button : {controls_.addMidiFilesButton, controls_.selectRecordsButton,
                                 controls_.showAllRecordsButton, controls_.recordPropertiesButton,
                                 controls_.recordDeleteButton, controls_.albumsHoldingRecordButton,
                                 controls_.sortRecordsButton, controls_.recordPlayButton,
                                 controls_.recordPauseButton, controls_.recordStopButton}) {
        button->setAccessibleDescription(CaptionName(*controls_.recordCaption));
    }
}

// In the order the eye reads the window: the tool bar, the album side, the record side, the
// play bar, each from left to right.
void MainWindow::OrderTabStops() {
    QWidget* const order[] = {
        controls_.newAlbumButton,
        controls_.showAllAlbumsButton,
        controls_.albumPropertiesButton,
        controls_.albumDeleteButton,
        controls_.expandAllButton,
        controls_.collapseAllButton,
        controls_.addMidiFilesButton,
        controls_.selectRecordsButton,
        controls_.showAllRecordsButton,
        controls_.recordPropertiesButton,
        controls_.recordDeleteButton,
        controls_.albumsHoldingRecordButton,
        controls_.sortRecordsButton,
        controls_.albumTree,
        controls_.recordList,
        controls_.albumPlayButton,
        controls_.albumPauseButton,
        controls_.albumStopButton,
        controls_.previousButton,
        controls_.nextButton,
        controls_.moveUpButton,
        controls_.moveDownButton,
        controls_.recordPlayButton,
        controls_.recordPauseButton,
        controls_.recordStopButton,
        controls_.volumeButton,
        controls_.helpButton,
        controls_.aboutButton,
    };
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// The window's keys, each also told on its buttons. The play keys follow desktop players and leave
// Space, Return and the arrows to the focused control.
// The window's keys, each also told on its buttons. The play keys follow desktop players and leave
// Space, Return and the arrows to the focused control.
void MainWindow::AddShortcuts() {
    struct Key {
        QKeySequence keys;
        void (MainWindow::*command)();
        std::vector<TSpeedButton*> buttons;
    };
    const Key keys[] = {
        {QKeySequence::Open, &MainWindow::AddMidiFiles, {controls_.addMidiFilesButton}},
        {QKeySequence::New, &MainWindow::NewAlbum, {controls_.newAlbumButton}},
        {QKeySequence::Find, &MainWindow::SelectRecords, {controls_.selectRecordsButton}},
        {PlayPauseKeys(),
         &MainWindow::PlayOrPause,
         {controls_.albumPlayButton, controls_.albumPauseButton, controls_.recordPlayButton,
          controls_.recordPauseButton}},
        {StopKeys(), &MainWindow::Stop, {controls_.albumStopButton, controls_.recordStopButton}},
        {PreviousKeys(), &MainWindow::Previous, {controls_.previousButton}},
        {NextKeys(), &MainWindow::Next, {controls_.nextButton}},
    };
    for (const Key& key : keys) {
        auto* shortcut = new QShortcut(key.keys, this);
        connect(shortcut, &QShortcut::activated, this,
                [this, command = key.command] { RunCommand([&] { (this->*command)(); }); });
        for (TSpeedButton* button : key.buttons) {
            button->SetShortcutHint(key.keys);
        }
    }
    // Five seconds back and on, with Alt as desktop players have it: the arrows alone stay the
    // focused view's.
    const std::pair<QKeySequence, std::int64_t> seeks[] = {
        {QKeySequence(Qt::ALT | Qt::Key_Left), -kSeekStepMilliseconds},
        {QKeySequence(Qt::ALT | Qt::Key_Right), kSeekStepMilliseconds},
    };
    for (const auto& [seekKeys, milliseconds] : seeks) {
        auto* shortcut = new QShortcut(seekKeys, this);
        connect(shortcut, &QShortcut::activated, this, [this, milliseconds = milliseconds] {
            RunCommand([&] { playback_->SeekBy(milliseconds); });
        });
    }
    // The views' own keys (ViewKeys) run these buttons' commands.
    controls_.albumPropertiesButton->SetShortcutHint(QKeySequence(Qt::Key_F2));
    controls_.recordPropertiesButton->SetShortcutHint(QKeySequence(Qt::Key_F2));
    controls_.albumDeleteButton->SetShortcutHint(QKeySequence(QKeySequence::Delete));
    controls_.recordDeleteButton->SetShortcutHint(QKeySequence(QKeySequence::Delete));
    ShowViewKeysInMenus();
    // The play key starts the side whose view has the focus, or had it last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == controls_.albumTree || now == controls_.recordList) {
            albumViewFocusedLast_ = now == controls_.albumTree;
        }
    });
}

// The pop-up menus show the views' keys beside their items, which screen readers tell too; the
// views' own keys run them, so the items' keys never act themselves.
void MainWindow::ShowViewKeysInMenus() {
    const std::pair<QAction*, QKeySequence> items[] = {
        {controls_.recordPlayItem, QKeySequence(Qt::Key_Return)},
        {controls_.recordDeleteItem, QKeySequence(QKeySequence::Delete)},
        {controls_.recordPropertiesItem, QKeySequence(Qt::Key_F2)},
        {controls_.albumPlayItem, QKeySequence(Qt::Key_Return)},
        {controls_.albumDeleteItem, QKeySequence(QKeySequence::Delete)},
        {controls_.albumPropertiesItem, QKeySequence(Qt::Key_F2)},
    };
    for (const auto& [item, keys] : items) {
        item->setShortcut(keys);
        item->setShortcutContext(Qt::WidgetShortcut);
    }
}

void MainWindow::CopySelectedRecord() {
    if (const std::optional<std::int32_t> record = controls_.recordList->SelectedData()) {
        copiedRecord_ = record;
    }
}

void MainWindow::CopySelectedEntryRecord() {
    const QModelIndex node = controls_.albumTree->Selected();
    if (node.isValid() && AlbumTreeModel::Depth(node) == 1) {
        copiedRecord_ = AlbumTreeModel::NodeData(node);
    }
}

void MainWindow::PasteRecordIntoAlbum() {
    QModelIndex album = controls_.albumTree->Selected();
    if (!album.isValid() || !copiedRecord_) {
        return;
    }
    if (AlbumTreeModel::Depth(album) == 1) {
        album = album.parent();
    }
    // A record deleted since it was copied is still found by its ID, but no longer stands in the
    // library.
    const TDataItem* record = FindSourceItem(library_, *copiedRecord_);
    if (record == nullptr || record->Parent() == nullptr) {
        copiedRecord_.reset();
        return;
    }
    AddAlbumEntry(library_, AlbumTreeModel::NodeData(album), *copiedRecord_);
    RefreshAlbumTree();
}

} // namespace velmo
