// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gathers pointers to the main window's frames, views, menus, actions, buttons, timer and dialog
// in one plain struct, so code that is handed the struct reaches a control without looking it up.
// Forward declarations are enough because the struct holds nothing but pointers. It has no
// constructor or destructor of its own: a pointer is null until something assigns it, and letting
// the struct go deletes nothing.
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;

namespace velmo {

class TAlbumTreeView;
class TOpenDialog;
class TRecordListView;
class TSpeedButton;
class TStatusBar;

// The main window's controls, made by the window and owned by it as Qt children.
struct WindowControls {
    // A copy of the struct copies the pointers alone, so both copies name the same controls. Code
    // that runs while the window is still being built must not follow a pointer whose control is
    // not made yet.
    QFrame* workArea = nullptr;
    QFrame* playBar = nullptr;
    QFrame* toolBar = nullptr;
    QFrame* albumSide = nullptr;
    QFrame* recordSide = nullptr;
    QSplitter* sideSplitter = nullptr;
    QSplitter* playBarSplitter = nullptr;
    QLabel* recordCaption = nullptr;
    QLabel* albumCaption = nullptr;
    TAlbumTreeView* albumTree = nullptr;
    TRecordListView* recordList = nullptr;
    TStatusBar* statusBar = nullptr;
    QTimer* elapsedTimer = nullptr;
    TOpenDialog* midiFileDialog = nullptr;

    QMenu* recordMenu = nullptr;
    QAction* recordPlayItem = nullptr;
    // In Qt a menu separator is itself a QAction, so holding it lets code show or hide it together
    // with the items beside it.
    QAction* recordPlaySeparator = nullptr;
    QAction* recordDeleteItem = nullptr;
    QAction* recordDeleteSeparator = nullptr;
    QAction* recordPropertiesItem = nullptr;
    QMenu* albumMenu = nullptr;
    QAction* albumPlayItem = nullptr;
    QAction* albumPlaySeparator = nullptr;
    QAction* albumDeleteItem = nullptr;
    QAction* albumDeleteSeparator = nullptr;
    QAction* albumPropertiesItem = nullptr;

    // Tool bar.
    TSpeedButton* newAlbumButton = nullptr;
    TSpeedButton* showAllAlbumsButton = nullptr;
    TSpeedButton* albumPropertiesButton = nullptr;
    TSpeedButton* albumDeleteButton = nullptr;
    TSpeedButton* expandAllButton = nullptr;
    TSpeedButton* collapseAllButton = nullptr;
    TSpeedButton* addMidiFilesButton = nullptr;
    TSpeedButton* selectRecordsButton = nullptr;
    TSpeedButton* showAllRecordsButton = nullptr;
    TSpeedButton* recordPropertiesButton = nullptr;
    TSpeedButton* recordDeleteButton = nullptr;
    TSpeedButton* albumsHoldingRecordButton = nullptr;
    TSpeedButton* sortRecordsButton = nullptr;
    // Play bar.
    TSpeedButton* albumPlayButton = nullptr;
    TSpeedButton* albumPauseButton = nullptr;
    TSpeedButton* albumStopButton = nullptr;
    TSpeedButton* previousButton = nullptr;
    TSpeedButton* nextButton = nullptr;
    TSpeedButton* moveUpButton = nullptr;
    TSpeedButton* moveDownButton = nullptr;
    TSpeedButton* recordPlayButton = nullptr;
    TSpeedButton* recordPauseButton = nullptr;
    TSpeedButton* recordStopButton = nullptr;
    TSpeedButton* volumeButton = nullptr;
    TSpeedButton* helpButton = nullptr;
    TSpeedButton* aboutButton = nullptr;
};

} // namespace velmo
