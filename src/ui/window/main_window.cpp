// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/main_window.h"

#include "library/albums.h"
#include "library/database_container.h"
#include "library/database_lifecycle.h"
#include "library/midi_records.h"
#include "library/record_list.h"
#include "playback/playback_controller.h"
#include "session/database_autosave.h"
#include "session/prompter.h"
#include "ui/application/application_title.h"
#include "ui/application/window_font.h"
#include "ui/desktop/help_file.h"
#include "ui/desktop/shell_commands.h"
#include "ui/desktop/window_frame.h"
#include "ui/dialogs/modal_block.h"
#include "ui/dialogs/open_dialog.h"
#include "ui/pictures/pictures.h"
#include "ui/window/accessible_interfaces.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/midi_import.h"
#include "ui/window/panel.h"
#include "ui/window/popup_menu.h"
#include "ui/window/record_list_model.h"
#include "ui/window/right_edge_anchor.h"
#include "ui/window/speed_button.h"
#include "ui/window/status_bar.h"
#include "ui/window/view_keys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QSpacerItem>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

namespace velmo {

namespace {

// The client area of the designed 696 x 480 window, whose frame took 4 pixels on each side and
// 24 more for the caption.
constexpr QSize kDesignedClientSize(688, 448);
constexpr int kToolBarHeight = 36;
constexpr int kPlayBarHeight = 69;
constexpr int kSplitterWidth = 3;
constexpr int kAlbumSideWidth = 249;
constexpr int kAlbumLabelHeight = 16;
constexpr int kRecordLabelHeight = 18;
constexpr int kStatusBarHeight = 24;
constexpr int kSpeedButtonSize = 27;
constexpr int kTreeIndent = 19;
// Record list entries share one width; a longer title is cut short and shown whole as a tip.
constexpr int kRecordEntryWidth = 180;
// The least a splitter leaves of the sides it drags.
constexpr int kSplitterMinimum = 30;
// How long after start-up the window, shown by then, prepares the lookup of file names.
constexpr int kPrepareLookupMilliseconds = 200;
// Records taken into the file name lookup in one turn of the event loop: a few milliseconds.
constexpr int kLookupRecordsPerStep = 20000;
// The least room kept between groups of buttons when the window is narrowed.
constexpr int kButtonGroupGap = 8;

QFrame* MakePanel(QAccessible::Role role, QWidget* parent) {
    auto* panel = new TPanel(role, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

QLabel* MakeCaption(const QString& text, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// One side of the work area: its caption above, its view below it.
QVBoxLayout* MakeCaptionedColumn(QWidget* side, QLabel* caption) {
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(caption);
    return column;
}

} // namespace

MainWindow::MainWindow(Prompter& prompter, MediaDevice& device, std::filesystem::path dataFolder,
                       QWidget* parent)
    : QWidget(parent), prompter_(prompter), device_(device),
      scale_(DesignScale::ForScreen(nullptr)),
      database_(std::make_unique<DatabaseLifecycle>(std::move(dataFolder))),
      openDialog_(std::make_unique<TOpenDialog>()), ratingFaces_(RatingFaces()),
      toolPictures_(ToolPictures()), albumTreePictures_(AlbumTreePictures()) {
    StartProgram = [](const QString& program, const QStringList& arguments) {
        return RunProgram(program, arguments);
    };
    HelpFile = FindHelpFile(QCoreApplication::applicationDirPath(),
                            QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    InstallAccessibleInterfaces();
    midiFileDialog = openDialog_.get();
    midiFileDialog->DefaultExt = QStringLiteral("mid");

    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(MakeWindowFont(scale_));
    CreateControls();
    resize(scale_(kDesignedClientSize));

    playback_ =
        std::make_unique<PlaybackController>(device_, *this, (LibraryFolder() / "").string());
    device_.OnNotify = [this](NoticeKind kind) { Guard([&] { OnDeviceNotice(kind); }); };
    BindEvents();

    elapsedTimer = new QTimer(this);
    elapsedTimer->setInterval(1000);
    connect(elapsedTimer, &QTimer::timeout, this, [this] { Guard([this] { ShowElapsedTime(); }); });
    elapsedTimer->start();

    StartUp();
}

MainWindow::~MainWindow() {
    if (import_ != nullptr) {
        import_->Stop();
    }
    if (autosave_) {
        SetDatabaseChangeListener(nullptr);
    }
    if (dropHookInstalled_) {
        qApp->removeEventFilter(this);
    }
    device_.OnNotify = nullptr;
}

// ---- Controls ----

void MainWindow::CreateControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolBar = MakePanel(QAccessible::ToolBar, this);
    toolBar->setFixedHeight(scale_(kToolBarHeight));
    column->addWidget(toolBar);

    playBarSplitter = new QSplitter(Qt::Vertical, this);
    playBarSplitter->setHandleWidth(scale_(kSplitterWidth));
    playBarSplitter->setChildrenCollapsible(false);
    column->addWidget(playBarSplitter, 1);

    workArea = MakePanel(QAccessible::Pane, playBarSplitter);
    workArea->setFrameStyle(QFrame::NoFrame);
    // Room for the captions and a few entries of the views below them.
    workArea->setMinimumHeight(scale_(3 * kSplitterMinimum));
    playBar = MakePanel(QAccessible::ToolBar, playBarSplitter);
    // Lower, the status bar would cover the play buttons.
    playBar->setMinimumHeight(scale_(kPlayBarHeight));
    playBarSplitter->addWidget(workArea);
    playBarSplitter->addWidget(playBar);
    playBarSplitter->setStretchFactor(0, 1);
    playBarSplitter->setStretchFactor(1, 0);
    const int workHeight =
        scale_(kDesignedClientSize.height() - kToolBarHeight - kSplitterWidth - kPlayBarHeight);
    playBarSplitter->setSizes({workHeight, scale_(kPlayBarHeight)});

    CreateToolBar();
    CreateWorkArea();
    CreatePlayBar();
    CreatePopupMenus();
    SetUpKeyboard();
}

TSpeedButton* MainWindow::AddSpeedButton(QWidget* parent, QPoint designedPlace, const QString& hint,
                                         const QIcon& glyph, void (MainWindow::*handler)()) {
    auto* button = new TSpeedButton(parent);
    button->setGeometry(scale_(QRect(designedPlace, QSize(kSpeedButtonSize, kSpeedButtonSize))));
    button->SetHint(hint);
    button->SetGlyph(glyph);
    connect(button, &QToolButton::clicked, this,
            [this, handler] { RunCommand([&] { (this->*handler)(); }); });
    return button;
}

void MainWindow::CreateToolBar() {
    QWidget* bar = toolBar;
    constexpr int top = 5;
    // Album side: the six buttons over the album tree.
    newAlbumButton =
        AddSpeedButton(bar, {8, top}, QStringLiteral("アルバムの作成"), {}, &MainWindow::NewAlbum);
    showAllAlbumsButton = AddSpeedButton(bar, {40, top}, QStringLiteral("すべてを表示"), {},
                                         &MainWindow::ShowAllAlbums);
    albumPropertiesButton = AddSpeedButton(bar, {72, top}, QStringLiteral("プロパティ"), {},
                                           &MainWindow::EditAlbumNode);
    albumDeleteButton =
        AddSpeedButton(bar, {104, top}, QStringLiteral("削除"), {}, &MainWindow::DeleteAlbumNode);
    expandAllButton = AddSpeedButton(bar, {136, top}, QStringLiteral("すべてを開く"),
                                     ExpandAllPicture(), &MainWindow::ExpandAllAlbums);
    collapseAllButton = AddSpeedButton(bar, {162, top}, QStringLiteral("すべてを閉じる"),
                                       CollapseAllPicture(), &MainWindow::CollapseAllAlbums);
    // Record side.
    addMidiFilesButton = AddSpeedButton(bar, {264, top}, QStringLiteral("MIDIファイルの追加"),
                                        MidiDevicePicture(), &MainWindow::AddMidiFiles);
    selectRecordsButton =
        AddSpeedButton(bar, {296, top}, QStringLiteral("検索"), {}, &MainWindow::SelectRecords);
    showAllRecordsButton = AddSpeedButton(bar, {322, top}, QStringLiteral("すべてを表示"), {},
                                          &MainWindow::ShowAllRecords);
    recordPropertiesButton = AddSpeedButton(bar, {354, top}, QStringLiteral("プロパティ"), {},
                                            &MainWindow::EditSelectedRecord);
    recordDeleteButton = AddSpeedButton(bar, {384, top}, QStringLiteral("削除"), {},
                                        &MainWindow::DeleteSelectedRecord);
    albumsHoldingRecordButton =
        AddSpeedButton(bar, {416, top}, QStringLiteral("アルバム検索"), BinocularsPicture(),
                       &MainWindow::ShowAlbumsHoldingRecord);
    sortRecordsButton = AddSpeedButton(bar, {448, top}, QStringLiteral("並べ替え"), SortPicture(),
                                       &MainWindow::SortRecords);
    bar->setMinimumWidth(sortRecordsButton->geometry().right() + 1 + scale_(kButtonGroupGap));
}

void MainWindow::CreateWorkArea() {
    auto* row = new QHBoxLayout(workArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sideSplitter = new QSplitter(Qt::Horizontal, workArea);
    sideSplitter->setHandleWidth(scale_(kSplitterWidth));
    sideSplitter->setChildrenCollapsible(false);
    row->addWidget(sideSplitter);

    albumSide = MakePanel(QAccessible::Pane, sideSplitter);
    albumSide->setMinimumWidth(scale_(kSplitterMinimum));
    albumCaption =
        MakeCaption(QStringLiteral(" アルバムリスト"), scale_(kAlbumLabelHeight), albumSide);
    auto* albumColumn = MakeCaptionedColumn(albumSide, albumCaption);
    albumTree = new TAlbumTreeView(albumSide);
    albumTree->setIndentation(scale_(kTreeIndent));
    albumTreeModel_ = new AlbumTreeModel(this);
    albumTreeModel_->SetImages({albumTreePictures_.begin(), albumTreePictures_.end()});
    albumTree->setModel(albumTreeModel_);
    albumColumn->addWidget(albumTree, 1);

    recordSide = MakePanel(QAccessible::Pane, sideSplitter);
    recordSide->setMinimumWidth(scale_(kSplitterMinimum));
    recordCaption =
        MakeCaption(QStringLiteral(" アイコンボックス"), scale_(kRecordLabelHeight), recordSide);
    auto* recordColumn = MakeCaptionedColumn(recordSide, recordCaption);
    recordList = new TRecordListView(recordSide);
    recordListModel_ = new RecordListModel(this);
    recordListModel_->SetImages(
        {ratingFaces_.value(0), ratingFaces_.value(1), ratingFaces_.value(2)});
    const int entryHeight = std::max(16, recordList->fontMetrics().height()) + scale_(4);
    recordListModel_->SetEntrySize(QSize(scale_(kRecordEntryWidth), entryHeight));
    recordList->setModel(recordListModel_);
    recordColumn->addWidget(recordList, 1);

    sideSplitter->addWidget(albumSide);
    sideSplitter->addWidget(recordSide);
    sideSplitter->setStretchFactor(0, 0);
    sideSplitter->setStretchFactor(1, 1);
    sideSplitter->setSizes({scale_(kAlbumSideWidth), scale_(kDesignedClientSize.width() -
                                                            kAlbumSideWidth - kSplitterWidth)});
}

void MainWindow::CreatePlayBar() {
    QWidget* bar = playBar;
    // Album play in green.
    albumPlayButton =
        AddSpeedButton(bar, {16, 5}, QStringLiteral("再生"), PlayPicture(PlayColour::Album),
                       &MainWindow::PlaySelectedAlbum);
    albumPauseButton = AddSpeedButton(bar, {42, 5}, QStringLiteral("一時停止"),
                                      PausePicture(PlayColour::Album), &MainWindow::PauseAlbum);
    albumStopButton = AddSpeedButton(bar, {68, 5}, QStringLiteral("停止"),
                                     StopPicture(PlayColour::Album), &MainWindow::Stop);
    previousButton = AddSpeedButton(bar, {94, 5}, {}, SkipBackPicture(), &MainWindow::Previous);
    nextButton = AddSpeedButton(bar, {120, 5}, {}, SkipForwardPicture(), &MainWindow::Next);
    moveUpButton =
        AddSpeedButton(bar, {153, 5}, {}, UpArrowPicture(), &MainWindow::MoveAlbumNodeUp);
    moveDownButton =
        AddSpeedButton(bar, {179, 5}, {}, DownArrowPicture(), &MainWindow::MoveAlbumNodeDown);
    // Single play in blue.
    recordPlayButton =
        AddSpeedButton(bar, {280, 5}, QStringLiteral("再生"), PlayPicture(PlayColour::Single),
                       &MainWindow::PlaySelectedRecord);
    recordPauseButton = AddSpeedButton(bar, {306, 5}, QStringLiteral("一時停止"),
                                       PausePicture(PlayColour::Single), &MainWindow::PauseRecord);
    recordStopButton = AddSpeedButton(bar, {332, 5}, QStringLiteral("停止"),
                                      StopPicture(PlayColour::Single), &MainWindow::Stop);
    volumeButton = AddSpeedButton(bar, {560, 16}, QStringLiteral("ボリューム"),
                                  LoudspeakerPicture(), &MainWindow::OpenVolumeControl);
    helpButton = AddSpeedButton(bar, {592, 16}, QStringLiteral("ヘルプ"), QuestionMarkPicture(),
                                &MainWindow::ShowHelp);
    aboutButton = AddSpeedButton(bar, {618, 16}, QStringLiteral("著作権"), LightBulbPicture(),
                                 &MainWindow::ShowAbout);

    // The status bar lies along the bottom edge, inside the panel's border.
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    statusBar = new TStatusBar(scale_, bar);
    statusBar->setFixedHeight(scale_(kStatusBarHeight));
    column->addWidget(statusBar);

    // The volume, help and About buttons keep to the right edge as the window widens, and the
    // window narrows no further than keeps them clear of the single-play buttons.
    const int designedWidth = scale_(kDesignedClientSize.width());
    auto* rightEdge = new RightEdgeAnchor(bar, designedWidth);
    for (TSpeedButton* button : {volumeButton, helpButton, aboutButton}) {
        rightEdge->Add(button);
    }
    const int rightGroupWidth = designedWidth - volumeButton->x();
    // The buttons are not laid out; a spacer in the bar's column holds their room, so that the
    // bar is as wide as the wider of the buttons and the status bar.
    const int buttonsWidth =
        recordStopButton->geometry().right() + 1 + scale_(kButtonGroupGap) + rightGroupWidth;
    column->insertSpacerItem(
        0, new QSpacerItem(buttonsWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

QAction* MainWindow::AddMenuItem(QMenu* menu, const QString& caption,
                                 void (MainWindow::*handler)()) {
    QAction* item = menu->addAction(caption);
    connect(item, &QAction::triggered, this,
            [this, handler] { RunCommand([&] { (this->*handler)(); }); });
    return item;
}

void MainWindow::CreatePopupMenus() {
    recordMenu = new TPopupMenu(this);
    recordMenu->setFont(font());
    recordPlayItem =
        AddMenuItem(recordMenu, QStringLiteral("再生"), &MainWindow::PlaySelectedRecord);
    recordPlaySeparator = recordMenu->addSeparator();
    recordDeleteItem =
        AddMenuItem(recordMenu, QStringLiteral("削除"), &MainWindow::DeleteSelectedRecord);
    recordDeleteSeparator = recordMenu->addSeparator();
    recordPropertiesItem =
        AddMenuItem(recordMenu, QStringLiteral("プロパティ"), &MainWindow::EditSelectedRecord);
    recordList->SetPopupMenu(recordMenu);

    albumMenu = new TPopupMenu(this);
    albumMenu->setFont(font());
    albumPlayItem = AddMenuItem(albumMenu, QStringLiteral("再生"), &MainWindow::PlaySelectedAlbum);
    albumPlaySeparator = albumMenu->addSeparator();
    albumDeleteItem = AddMenuItem(albumMenu, QStringLiteral("削除"), &MainWindow::DeleteAlbumNode);
    albumDeleteSeparator = albumMenu->addSeparator();
    albumPropertiesItem =
        AddMenuItem(albumMenu, QStringLiteral("プロパティ"), &MainWindow::EditAlbumNode);
    albumTree->SetPopupMenu(albumMenu);
}

void MainWindow::BindEvents() {
    recordList->OnDoubleClick = [this] { RunCommand([this] { PlaySelectedRecord(); }); };
    recordList->OnMouseDown = [this](const ListMouseDown& press) {
        Guard([&] { StartRecordDrag(press); });
    };
    albumTree->OnDoubleClick = [this] { RunCommand([this] { PlaySelectedAlbum(); }); };
    auto command = [this](void (MainWindow::*handler)()) {
        return [this, handler] { RunCommand([&] { (this->*handler)(); }); };
    };
    new ViewKeys(recordList, {command(&MainWindow::PlaySelectedRecord),
                              command(&MainWindow::DeleteSelectedRecord),
                              command(&MainWindow::EditSelectedRecord),
                              command(&MainWindow::CopySelectedRecord),
                              {}});
    new ViewKeys(albumTree,
                 {command(&MainWindow::PlaySelectedAlbum), command(&MainWindow::DeleteAlbumNode),
                  command(&MainWindow::EditAlbumNode),
                  command(&MainWindow::CopySelectedEntryRecord),
                  command(&MainWindow::PasteRecordIntoAlbum)});
    albumTree->OnDragOver = [this](QObject* source, QPoint position, bool& accept) {
        if (!Guard([&] { AcceptRecordDrag(source, position, accept); })) {
            accept = false;
        }
    };
    albumTree->OnDragDrop = [this](QObject* source, QPoint position) {
        Guard([&] { AddDroppedRecordToAlbum(source, position); });
    };
    connect(albumTree, &QTreeView::expanded, this,
            [this](const QModelIndex& node) { Guard([&] { RememberAlbumExpanded(node); }); });
    connect(albumTree, &QTreeView::collapsed, this,
            [this](const QModelIndex& node) { Guard([&] { RememberAlbumCollapsed(node); }); });
    connect(albumTreeModel_, &AlbumTreeModel::expansionsRequested, albumTree,
            &TAlbumTreeView::ExpandNodes);
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { CommitData(manager); }, Qt::DirectConnection);
}

// ---- Guarded handlers ----

bool MainWindow::Guard(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ReportError(error.what());
    } catch (...) {
        ReportError(kUnknownErrorMessage);
    }
    return false;
}

void MainWindow::RunCommand(const std::function<void()>& handler) {
    if (BlockedByModal(*this)) {
        return;
    }
    const QPointer<QWidget> focused = QApplication::focusWidget();
    Guard(handler);
    ReturnFocus(focused);
}

// A box or dialog the command showed has closed: the window is active again and the control the
// user left has the focus again, whatever the window manager or a screen reader made of the close.
void MainWindow::ReturnFocus(QWidget* focused) {
    if (focused == nullptr || focused->window() != this || !focused->isVisible() ||
        !focused->isEnabled() || QApplication::activeModalWidget() != nullptr) {
        return;
    }
    if (!isActiveWindow()) {
        activateWindow();
    }
    if (QApplication::focusWidget() != focused) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::ReportError(const std::string& message) {
    try {
        prompter_.ShowError(message);
    } catch (...) {
        // The error box itself failed; the message must not be lost.
        std::fprintf(stderr, "velmo: %s\n", message.c_str());
    }
}

// ---- Start-up and shutdown ----

void MainWindow::StartUp() {
    Guard([this] {
        CenterOnScreen();
        database_->EnsureLibraryFolder();
        database_->CreateDatabaseContainer();
        database_->LoadDatabase();
        autosave_ = std::make_unique<DatabaseAutosave>(*database_);
        SetDatabaseChangeListener([this] { autosave_->NoteChange(); });
        RefreshMidiList();
        ShowCounts();
        RefreshAlbumTree();
        qApp->installEventFilter(this);
        dropHookInstalled_ = true;
        setAcceptDrops(true);
        SetUpButtonGlyphs();
        // The play state starts idle with the controller.
    });
    // Once the window has come up, the lookup of file names is made ready for the first add, in
    // steps short enough that input never waits for it.
    QTimer::singleShot(kPrepareLookupMilliseconds, this, [this] { PrepareLookupStep(); });
}

void MainWindow::PrepareLookupStep() {
    bool ready = true;
    Guard([&] { ready = PrepareFindMidiFile(kLookupRecordsPerStep); });
    if (!ready) {
        QTimer::singleShot(0, this, [this] { PrepareLookupStep(); });
    }
}

void MainWindow::PrepareToClose(bool& canClose) {
    // What an import has added is saved, the copies of its records made; the rest is not added.
    if (import_ != nullptr) {
        import_->Stop();
    }
    // Without a loaded database there is nothing to save, and saving must not replace the
    // user's file with an empty one.
    if (autosave_) {
        autosave_->SaveNow();
    }
    playback_->ReleaseQueue();
    canClose = true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    AddFilesWaitingToOpen();
    bool canClose = false;
    Guard([&] {
        bool answer = true;
        PrepareToClose(answer);
        canClose = answer;
    });
    if (canClose) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::CommitData(QSessionManager& manager) {
    // The window stays open until the session really ends, so the play queue is kept.
    if (!SaveForLogOut(manager.allowsErrorInteraction())) {
        manager.cancel();
    }
}

bool MainWindow::SaveForLogOut(bool mayShowError) {
    try {
        if (autosave_) {
            autosave_->SaveNow();
        }
        return true;
    } catch (const std::exception& error) {
        if (mayShowError) {
            ReportError(error.what());
        }
    } catch (...) {
        if (mayShowError) {
            ReportError(kUnknownErrorMessage);
        }
    }
    return false;
}

std::optional<std::string> MainWindow::SaveBeforeLostDisplay() {
    try {
        if (autosave_) {
            autosave_->SaveUnsaved();
        }
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return kUnknownErrorMessage;
    }
}

// The window is centred with the frame the window manager will give it; it has not been shown
// yet, so its own frame is not known.
void MainWindow::CenterOnScreen() {
    const QScreen* target = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (target == nullptr) {
        return;
    }
    const QRect area = target->availableGeometry();
    PlaceForFrame(this, [this, area](const QMargins& frame) {
        setGeometry(ClientRectCentredIn(area, size().grownBy(frame), frame));
    });
}

bool MainWindow::DatabaseLoaded() const {
    return database_->Container() != nullptr;
}

std::filesystem::path MainWindow::LibraryFolder() const {
    return database_->LibraryFolder();
}

void MainWindow::SetOpenDialog(std::unique_ptr<TOpenDialog> dialog) {
    openDialog_ = std::move(dialog);
    InstallAccessibleInterfaces();
    midiFileDialog = openDialog_.get();
    midiFileDialog->DefaultExt = QStringLiteral("mid");
}

// ---- Tool-button pictures ----

void MainWindow::SetUpButtonGlyphs() {
    albumTreePictures_.append(ratingFaces_);
    albumTreeModel_->SetImages({albumTreePictures_.begin(), albumTreePictures_.end()});

    struct Drawn {
        TSpeedButton* button;
        QIcon picture;
        QPoint offset;
    };
    const Drawn drawings[] = {
        {selectRecordsButton, toolPictures_.value(0), {0, 0}},
        {albumPropertiesButton, toolPictures_.value(3), {0, 0}},
        {albumDeleteButton, toolPictures_.value(2), {-1, -1}},
        {showAllRecordsButton, toolPictures_.value(1), {0, 0}},
        {recordPropertiesButton, toolPictures_.value(3), {0, 0}},
        {showAllAlbumsButton, toolPictures_.value(1), {0, 0}},
        {recordDeleteButton, toolPictures_.value(2), {-1, -1}},
        {newAlbumButton, albumTreePictures_.value(0), {-1, -1}},
    };
    for (const Drawn& drawn : drawings) {
        ButtonGlyph glyph;
        glyph.Reset();
        glyph.Draw(drawn.picture, drawn.offset);
        drawn.button->SetGlyph(glyph.Picture());
    }
}

// ---- Views ----

void MainWindow::RefreshMidiList() {
    {
        RecordListModel::Batch batch(*recordListModel_);
        velmo::RefreshMidiList(*recordListModel_);
    }
    // A rebuild leaves no entry current, which the keyboard and a screen reader start from.
    if (recordList->hasFocus()) {
        recordList->AnnounceCurrentEntry();
    }
}

void MainWindow::AppendLastMidi() {
    velmo::AppendLastMidi(*recordListModel_);
}

void MainWindow::ShowCounts() {
    velmo::ShowCounts(*statusBar);
}

void MainWindow::RefreshAlbumTree() {
    {
        AlbumTreeModel::Batch batch(*albumTreeModel_);
        velmo::RefreshAlbumTree(*albumTreeModel_);
    }
    if (albumTree->hasFocus()) {
        albumTree->AnnounceCurrentEntry();
    }
}

// ---- What the play logic reaches ----

std::optional<std::int32_t> MainWindow::SelectedRecordId() {
    return recordList->SelectedData();
}

std::optional<AlbumNodeSelection> MainWindow::SelectedAlbumNode() {
    const QModelIndex node = albumTree->Selected();
    if (!node.isValid()) {
        return std::nullopt;
    }
    auto childIds = [this](const QModelIndex& parent) {
        std::vector<std::int32_t> ids;
        const int count = albumTreeModel_->rowCount(parent);
        ids.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row) {
            ids.push_back(AlbumTreeModel::NodeData(albumTreeModel_->index(row, 0, parent)));
        }
        return ids;
    };
    AlbumNodeSelection selection;
    selection.Depth = AlbumTreeModel::Depth(node);
    selection.IndexAmongSiblings = node.row();
    selection.ChildIds = childIds(node);
    if (selection.Depth > 0) {
        selection.ParentChildIds = childIds(node.parent());
    }
    return selection;
}

void MainWindow::ReadMidiData(std::int32_t id, TMidiProp& value) {
    velmo::ReadMidiData(id, value);
}

void MainWindow::SetStatusPanel(int panel, const std::string& text) {
    statusBar->SetPanelText(panel, text);
}

void MainWindow::ShowMessage(const std::string& text) {
    prompter_.ShowMessage(text);
}

void MainWindow::ProcessEvents() {
    QCoreApplication::processEvents();
}

void MainWindow::WaitForEvents() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace velmo
