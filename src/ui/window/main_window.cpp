// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/main_window.h"

#include "library/albums.h"
#include "library/database_lifecycle.h"
#include "library/midi_records.h"
#include "library/record_list.h"
#include "playback/playback_controller.h"
#include "session/database_autosave.h"
#include "session/library_session.h"
#include "session/midi_import.h"
#include "session/prompter.h"
#include "session/save_failure.h"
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
#include "ui/window/focus_mark_delegate.h"
#include "ui/window/import_progress_box.h"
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
#include <utility>

namespace velmo {

namespace {

// The client area of the designed 696 x 480 window, whose frame took 4 pixels on each side and
// 24 more for the caption.
constexpr QSize kDesignedClientSize(688, 448);
// The sizes here are design units; scale_ turns them into pixels where they are used.
constexpr int kToolBarHeight = 36;
constexpr int kPlayBarHeight = 69;
constexpr int kSplitterWidth = 3;
constexpr int kAlbumSideWidth = 249;
constexpr int kAlbumLabelHeight = 16;
constexpr int kRecordLabelHeight = 18;
// The status bar lies inside the play bar's 69 units and leaves 45 above it, less the border. The
// lowest buttons start at 16 and are 27 high, so they end at 43, just clear of it. Raising either
// number needs a taller play bar.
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

// The raised border is a starting point that a caller may take off again, as the work area does.
// Its width is one plain pixel, not scaled.
QFrame* MakePanel(QAccessible::Role role, QWidget* parent) {
    auto* panel = new TPanel(role, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

// The height comes in already scaled. Fixing it leaves the rest of a column's room to the view
// below the caption.
QLabel* MakeCaption(const QString& text, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// One side of the work area: its caption above, its view below it.
QVBoxLayout* MakeCaptionedColumn(QWidget* side, QLabel* caption) {
    // Constructing the layout with side installs it there. The caller adds the view afterwards
    // with a stretch, so the caption has to go in first to stay on top.
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(caption);
    return column;
}

} // namespace

// Builds the window in the order its parts need: the controls and their models, then the progress
// box and the playback controller, then the bindings that lead events to them. StartUp comes last
// because it fills those models and reports its errors through the prompter.
MainWindow::MainWindow(Prompter& prompter, MediaDevice& device, std::filesystem::path dataFolder,
                       QWidget* parent)
    : QWidget(parent), prompter_(prompter), device_(device),
      scale_(DesignScale::ForScreen(nullptr)),
      session_(std::make_unique<LibrarySession>(std::move(dataFolder), prompter,
                                                static_cast<ImportListener&>(*this))),
      library_(session_->Content()), openDialog_(std::make_unique<TOpenDialog>()),
      ratingFaces_(RatingFaces()), toolPictures_(ToolPictures()),
      albumTreePictures_(AlbumTreePictures()) {
    StartProgram = [](const QString& program, const QStringList& arguments) {
        return RunProgram(program, arguments);
    };
    HelpFile = FindHelpFile(QCoreApplication::applicationDirPath(),
                            QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    // Done before CreateControls, so that the interfaces are in place before the first control
    // exists.
    InstallAccessibleInterfaces();
    controls_.midiFileDialog = openDialog_.get();
    controls_.midiFileDialog->DefaultExt = QStringLiteral("mid");

    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    // The font has to be set before the controls are made: the popup menus copy it and the height
    // of a record entry is measured from it, both once only, inside CreateControls.
    setFont(MakeWindowFont(scale_));
    CreateControls();
    resize(scale_(kDesignedClientSize));
    importProgress_ = new ImportProgressBox(*this, session_->Imports());

    playback_ =
        std::make_unique<PlaybackController>(device_, *this, (LibraryFolder() / "").string());
    // A notice is not a user's command, so it goes through Guard alone: a modal dialog does not
    // hold it back and the focus is left where it is. The handler captures this, which is why the
    // destructor takes it away again.
    device_.OnNotify = [this](NoticeKind kind) { Guard([&] { OnDeviceNotice(kind); }); };
    BindEvents();

    controls_.elapsedTimer = new QTimer(this);
    controls_.elapsedTimer->setInterval(1000);
    connect(controls_.elapsedTimer, &QTimer::timeout, this,
            [this] { Guard([this] { ShowElapsedTime(); }); });
    // The timer starts with the window and not with playback, so ShowElapsedTime must cope with a
    // tick while nothing plays.
    controls_.elapsedTimer->start();

    StartUp();
}

MainWindow::~MainWindow() {
    // The import tells the window of its end while the window is whole.
    session_->Imports().Stop();
    // The flag is set once StartUp has installed the filter. If opening the library threw, StartUp
    // did not get that far and there is nothing to remove.
    if (dropHookInstalled_) {
        qApp->removeEventFilter(this);
    }
    // The device is the caller's and can outlive the window; a notice arriving later would call
    // into a destroyed object. Clearing the handler here also comes before the members, playback_
    // among them, are destroyed.
    device_.OnNotify = nullptr;
}

// ---- Controls ----

void MainWindow::CreateControls() {
    // Stacks the tool bar on a vertical splitter that holds the work area above the play bar. The
    // three panels are made here because the Create functions at the end put their controls into
    // them. The menus come after the views they are attached to, and the keyboard set-up after the
    // controls.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    controls_.toolBar = MakePanel(QAccessible::ToolBar, this);
    controls_.toolBar->setFixedHeight(scale_(kToolBarHeight));
    column->addWidget(controls_.toolBar);

    controls_.playBarSplitter = new QSplitter(Qt::Vertical, this);
    controls_.playBarSplitter->setHandleWidth(scale_(kSplitterWidth));
    // By default a splitter lets a side be dragged past its minimum until it vanishes; with this
    // off, the minimum heights set below hold.
    controls_.playBarSplitter->setChildrenCollapsible(false);
    column->addWidget(controls_.playBarSplitter, 1);

    controls_.workArea = MakePanel(QAccessible::Pane, controls_.playBarSplitter);
    controls_.workArea->setFrameStyle(QFrame::NoFrame);
    // Room for the captions and a few entries of the views below them.
    controls_.workArea->setMinimumHeight(scale_(3 * kSplitterMinimum));
    controls_.playBar = MakePanel(QAccessible::ToolBar, controls_.playBarSplitter);
    // Lower, the status bar would cover the play buttons.
    controls_.playBar->setMinimumHeight(scale_(kPlayBarHeight));
    // The order of adding gives the indexes used below: 0 is the work area, 1 the play bar.
    controls_.playBarSplitter->addWidget(controls_.workArea);
    controls_.playBarSplitter->addWidget(controls_.playBar);
    // Height gained by the window goes to the work area, while the play bar keeps what the user
    // gave it.
    controls_.playBarSplitter->setStretchFactor(0, 1);
    controls_.playBarSplitter->setStretchFactor(1, 0);
    // 448 - 36 - 3 - 69 leaves 340 units for the work area. The subtraction is done in design
    // units and scaled once, so rounding errors do not add up.
    const int workHeight =
        scale_(kDesignedClientSize.height() - kToolBarHeight - kSplitterWidth - kPlayBarHeight);
    controls_.playBarSplitter->setSizes({workHeight, scale_(kPlayBarHeight)});

    CreateToolBar();
    CreateWorkArea();
    CreatePlayBar();
    CreatePopupMenus();
    SetUpKeyboard();
}

// Makes a button at a fixed place given in design units, outside any layout. A click reaches the
// handler through RunCommand, so it is ignored behind a modal dialog, its exceptions are reported
// and the focus returns afterwards. Buttons given an empty icon here get their picture later, in
// SetUpButtonGlyphs.
TSpeedButton* MainWindow::AddSpeedButton(QWidget* parent, QPoint designedPlace, const QString& hint,
                                         const QIcon& glyph, void (MainWindow::*handler)()) {
    auto* button = new TSpeedButton(parent);
    button->setGeometry(scale_(QRect(designedPlace, QSize(kSpeedButtonSize, kSpeedButtonSize))));
    button->SetHint(hint);
    button->SetGlyph(glyph);
    // The connection keeps copies of this and handler, since the arguments are gone by the time of
    // a click. The inner lambda may use references because RunCommand runs it before returning.
    connect(button, &QToolButton::clicked, this,
            [this, handler] { RunCommand([&] { (this->*handler)(); }); });
    return button;
}

// The places are written out by hand, with wider gaps between groups. A new button has to fit into
// one of these gaps, and one added at the right end must also replace sortRecordsButton in the
// minimum width below.
void MainWindow::CreateToolBar() {
    QWidget* bar = controls_.toolBar;
    constexpr int top = 5;
    // Album side: the six buttons over the album tree.
    controls_.newAlbumButton =
        AddSpeedButton(bar, {8, top}, QStringLiteral("アルバムの作成"), {}, &MainWindow::NewAlbum);
    controls_.showAllAlbumsButton = AddSpeedButton(bar, {40, top}, QStringLiteral("すべてを表示"),
                                                   {}, &MainWindow::ShowAllAlbums);
    controls_.albumPropertiesButton = AddSpeedButton(bar, {72, top}, QStringLiteral("プロパティ"),
                                                     {}, &MainWindow::EditAlbumNode);
    controls_.albumDeleteButton =
        AddSpeedButton(bar, {104, top}, QStringLiteral("削除"), {}, &MainWindow::DeleteAlbumNode);
    // Places 26 apart make a pair that shares an edge: this button covers 136 to 162 and the next
    // one starts at 162.
    controls_.expandAllButton = AddSpeedButton(bar, {136, top}, QStringLiteral("すべてを開く"),
                                               ExpandAllPicture(), &MainWindow::ExpandAllAlbums);
    controls_.collapseAllButton =
        AddSpeedButton(bar, {162, top}, QStringLiteral("すべてを閉じる"), CollapseAllPicture(),
                       &MainWindow::CollapseAllAlbums);
    // Record side.
    controls_.addMidiFilesButton =
        AddSpeedButton(bar, {264, top}, QStringLiteral("MIDIファイルの追加"), MidiDevicePicture(),
                       &MainWindow::AddMidiFiles);
    controls_.selectRecordsButton =
        AddSpeedButton(bar, {296, top}, QStringLiteral("検索"), {}, &MainWindow::SelectRecords);
    controls_.showAllRecordsButton = AddSpeedButton(bar, {322, top}, QStringLiteral("すべてを表示"),
                                                    {}, &MainWindow::ShowAllRecords);
    controls_.recordPropertiesButton = AddSpeedButton(bar, {354, top}, QStringLiteral("プロパティ"),
                                                      {}, &MainWindow::EditSelectedRecord);
    controls_.recordDeleteButton = AddSpeedButton(bar, {384, top}, QStringLiteral("削除"), {},
                                                  &MainWindow::DeleteSelectedRecord);
    controls_.albumsHoldingRecordButton =
        AddSpeedButton(bar, {416, top}, QStringLiteral("アルバム検索"), BinocularsPicture(),
                       &MainWindow::ShowAlbumsHoldingRecord);
    controls_.sortRecordsButton = AddSpeedButton(bar, {448, top}, QStringLiteral("並べ替え"),
                                                 SortPicture(), &MainWindow::SortRecords);
    // The buttons are not in a layout, so the bar cannot work out its own width. QRect::right() is
    // the last pixel inside, hence the + 1: at scale 1 the sort button ends at 448 + 27 = 475, and
    // the gap of 8 makes the minimum 483.
    bar->setMinimumWidth(controls_.sortRecordsButton->geometry().right() + 1 +
                         scale_(kButtonGroupGap));
}

// Puts the album tree to the left and the record list to the right of a horizontal splitter. Both
// views get their models here, which BindEvents relies on when it connects to their selection
// models.
void MainWindow::CreateWorkArea() {
    auto* row = new QHBoxLayout(controls_.workArea);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    controls_.sideSplitter = new QSplitter(Qt::Horizontal, controls_.workArea);
    controls_.sideSplitter->setHandleWidth(scale_(kSplitterWidth));
    controls_.sideSplitter->setChildrenCollapsible(false);
    row->addWidget(controls_.sideSplitter);

    controls_.albumSide = MakePanel(QAccessible::Pane, controls_.sideSplitter);
    controls_.albumSide->setMinimumWidth(scale_(kSplitterMinimum));
    controls_.albumCaption = MakeCaption(QStringLiteral(" アルバムリスト"),
                                         scale_(kAlbumLabelHeight), controls_.albumSide);
    auto* albumColumn = MakeCaptionedColumn(controls_.albumSide, controls_.albumCaption);
    controls_.albumTree = new TAlbumTreeView(controls_.albumSide);
    controls_.albumTree->setIndentation(scale_(kTreeIndent));
    // A view does not take ownership of its delegate; the delegate is deleted because the tree is
    // also its parent.
    controls_.albumTree->setItemDelegate(new FocusMarkDelegate(controls_.albumTree));
    albumTreeModel_ = new AlbumTreeModel(this);
    // This is the list before the rating faces are appended; SetUpButtonGlyphs sets the longer one
    // once the library has been opened.
    albumTreeModel_->SetImages({albumTreePictures_.begin(), albumTreePictures_.end()});
    controls_.albumTree->setModel(albumTreeModel_);
    albumColumn->addWidget(controls_.albumTree, 1);

    controls_.recordSide = MakePanel(QAccessible::Pane, controls_.sideSplitter);
    controls_.recordSide->setMinimumWidth(scale_(kSplitterMinimum));
    controls_.recordCaption = MakeCaption(QStringLiteral(" アイコンボックス"),
                                          scale_(kRecordLabelHeight), controls_.recordSide);
    auto* recordColumn = MakeCaptionedColumn(controls_.recordSide, controls_.recordCaption);
    controls_.recordList = new TRecordListView(controls_.recordSide);
    controls_.recordList->setItemDelegate(new FocusMarkDelegate(controls_.recordList));
    recordListModel_ = new RecordListModel(std::make_unique<LibraryRecordCaptions>(library_), this);
    // value() gives an empty icon for a missing index, so a short list of faces costs a picture
    // and not a crash.
    recordListModel_->SetImages(
        {ratingFaces_.value(0), ratingFaces_.value(1), ratingFaces_.value(2)});
    // The font's height is in pixels already, so the added margin alone is scaled. At scale 1 a
    // font 13 high gives max(16, 13) + 4 = 20, and one 22 high gives 26. A taller font therefore
    // stretches the entries and is not clipped.
    const int entryHeight = std::max(16, controls_.recordList->fontMetrics().height()) + scale_(4);
    recordListModel_->SetEntrySize(QSize(scale_(kRecordEntryWidth), entryHeight));
    controls_.recordList->setModel(recordListModel_);
    recordColumn->addWidget(controls_.recordList, 1);

    // Adding the album side first makes it index 0, which has no stretch: when the window widens,
    // the record side takes the new width.
    controls_.sideSplitter->addWidget(controls_.albumSide);
    controls_.sideSplitter->addWidget(controls_.recordSide);
    controls_.sideSplitter->setStretchFactor(0, 0);
    controls_.sideSplitter->setStretchFactor(1, 1);
    // The album side gets 249 units and the record side 688 - 249 - 3 = 436.
    controls_.sideSplitter->setSizes(
        {scale_(kAlbumSideWidth),
         scale_(kDesignedClientSize.width() - kAlbumSideWidth - kSplitterWidth)});
}

// Places two groups of play buttons, one for albums and one for single records, then the volume,
// help and About buttons, with the status bar below them. The status bar and a spacer are in the
// layout; the buttons keep the places given here unless the right edge moves them.
void MainWindow::CreatePlayBar() {
    QWidget* bar = controls_.playBar;
    // Album play in green.
    controls_.albumPlayButton =
        AddSpeedButton(bar, {16, 5}, QStringLiteral("再生"), PlayPicture(PlayColour::Album),
                       &MainWindow::PlaySelectedAlbum);
    controls_.albumPauseButton =
        AddSpeedButton(bar, {42, 5}, QStringLiteral("一時停止"), PausePicture(PlayColour::Album),
                       &MainWindow::PauseAlbum);
    // Stops whatever is playing: the single-play group's stop button calls the same Stop, so a
    // change to that handler affects both.
    controls_.albumStopButton = AddSpeedButton(bar, {68, 5}, QStringLiteral("停止"),
                                               StopPicture(PlayColour::Album), &MainWindow::Stop);
    controls_.previousButton =
        AddSpeedButton(bar, {94, 5}, {}, SkipBackPicture(), &MainWindow::Previous);
    controls_.nextButton =
        AddSpeedButton(bar, {120, 5}, {}, SkipForwardPicture(), &MainWindow::Next);
    controls_.moveUpButton =
        AddSpeedButton(bar, {153, 5}, {}, UpArrowPicture(), &MainWindow::MoveAlbumNodeUp);
    controls_.moveDownButton =
        AddSpeedButton(bar, {179, 5}, {}, DownArrowPicture(), &MainWindow::MoveAlbumNodeDown);
    // Single play in blue.
    controls_.recordPlayButton =
        AddSpeedButton(bar, {280, 5}, QStringLiteral("再生"), PlayPicture(PlayColour::Single),
                       &MainWindow::PlaySelectedRecord);
    controls_.recordPauseButton =
        AddSpeedButton(bar, {306, 5}, QStringLiteral("一時停止"), PausePicture(PlayColour::Single),
                       &MainWindow::PauseRecord);
    controls_.recordStopButton = AddSpeedButton(bar, {332, 5}, QStringLiteral("停止"),
                                                StopPicture(PlayColour::Single), &MainWindow::Stop);
    controls_.volumeButton = AddSpeedButton(bar, {560, 16}, QStringLiteral("ボリューム"),
                                            LoudspeakerPicture(), &MainWindow::OpenVolumeControl);
    controls_.helpButton = AddSpeedButton(bar, {592, 16}, QStringLiteral("ヘルプ"),
                                          QuestionMarkPicture(), &MainWindow::ShowHelp);
    controls_.aboutButton = AddSpeedButton(bar, {618, 16}, QStringLiteral("著作権"),
                                           LightBulbPicture(), &MainWindow::ShowAbout);

    // The status bar lies along the bottom edge, inside the panel's border.
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    controls_.statusBar = new TStatusBar(scale_, bar);
    controls_.statusBar->setFixedHeight(scale_(kStatusBarHeight));
    column->addWidget(controls_.statusBar);

    // The volume, help and About buttons keep to the right edge as the window widens, and the
    // window narrows no further than keeps them clear of the single-play buttons.
    const int designedWidth = scale_(kDesignedClientSize.width());
    // The anchor is told the width at which the places given above are right, so it must be the
    // scaled design width and not the bar's present one, which is not laid out yet.
    auto* rightEdge = new RightEdgeAnchor(bar, designedWidth);
    for (TSpeedButton* button :
         {controls_.volumeButton, controls_.helpButton, controls_.aboutButton}) {
        rightEdge->Add(button);
    }
    // From the volume button's left edge to the right end of the design: 688 - 560 = 128 at scale
    // 1. With the single-play group ending at 332 + 27 = 359 and the gap of 8, the bar needs 359 +
    // 8 + 128 = 495.
    const int rightGroupWidth = designedWidth - controls_.volumeButton->x();
    // The buttons are not laid out; a spacer in the bar's column holds their room, so that the
    // bar is as wide as the wider of the buttons and the status bar.
    const int buttonsWidth = controls_.recordStopButton->geometry().right() + 1 +
                             scale_(kButtonGroupGap) + rightGroupWidth;
    // The spacer has no height, so it widens the column's minimum without moving the status bar.
    // Its Minimum policy makes the width a lower limit that can still grow.
    column->insertSpacerItem(
        0, new QSpacerItem(buttonsWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

// Goes through RunCommand as the speed buttons do, so a menu choice is blocked, guarded and
// followed by the return of the focus in the same way. The menu owns the action it returns.
QAction* MainWindow::AddMenuItem(QMenu* menu, const QString& caption,
                                 void (MainWindow::*handler)()) {
    QAction* item = menu->addAction(caption);
    connect(item, &QAction::triggered, this,
            [this, handler] { RunCommand([&] { (this->*handler)(); }); });
    return item;
}

void MainWindow::CreatePopupMenus() {
    controls_.recordMenu = new TPopupMenu(this);
    // A menu is a window of its own and does not inherit its parent's font, so it is given
    // explicitly.
    controls_.recordMenu->setFont(font());
    controls_.recordPlayItem =
        AddMenuItem(controls_.recordMenu, QStringLiteral("再生"), &MainWindow::PlaySelectedRecord);
    controls_.recordPlaySeparator = controls_.recordMenu->addSeparator();
    controls_.recordDeleteItem = AddMenuItem(controls_.recordMenu, QStringLiteral("削除"),
                                             &MainWindow::DeleteSelectedRecord);
    controls_.recordDeleteSeparator = controls_.recordMenu->addSeparator();
    controls_.recordPropertiesItem = AddMenuItem(controls_.recordMenu, QStringLiteral("プロパティ"),
                                                 &MainWindow::EditSelectedRecord);
    controls_.recordList->SetPopupMenu(controls_.recordMenu);

    controls_.albumMenu = new TPopupMenu(this);
    controls_.albumMenu->setFont(font());
    controls_.albumPlayItem =
        AddMenuItem(controls_.albumMenu, QStringLiteral("再生"), &MainWindow::PlaySelectedAlbum);
    controls_.albumPlaySeparator = controls_.albumMenu->addSeparator();
    controls_.albumDeleteItem =
        AddMenuItem(controls_.albumMenu, QStringLiteral("削除"), &MainWindow::DeleteAlbumNode);
    controls_.albumDeleteSeparator = controls_.albumMenu->addSeparator();
    controls_.albumPropertiesItem =
        AddMenuItem(controls_.albumMenu, QStringLiteral("プロパティ"), &MainWindow::EditAlbumNode);
    controls_.albumTree->SetPopupMenu(controls_.albumMenu);
}

// Connects the views to the window's handlers. What the user asks for as a command goes through
// RunCommand; drags and changes of expansion go through Guard alone, since they must not be
// dropped behind a dialog or move the focus. The models must be set before this runs.
void MainWindow::BindEvents() {
    controls_.recordList->OnDoubleClick = [this] { RunCommand([this] { PlaySelectedRecord(); }); };
    controls_.recordList->OnMouseDown = [this](const ListMouseDown& press) {
        Guard([&] { StartRecordDrag(press); });
    };
    controls_.albumTree->OnDoubleClick = [this] { RunCommand([this] { PlaySelectedAlbum(); }); };
    // Wraps a member function in a closure that can outlive this function: it holds copies of this
    // and of the handler, and no reference to a local.
    auto command = [this](void (MainWindow::*handler)()) {
        return [this, handler] { RunCommand([&] { (this->*handler)(); }); };
    };
    // The handlers go by position: play, delete, properties, copy, paste. The record list leaves
    // the last place empty because records are pasted into albums, not into the list.
    new ViewKeys(controls_.recordList, {command(&MainWindow::PlaySelectedRecord),
                                        command(&MainWindow::DeleteSelectedRecord),
                                        command(&MainWindow::EditSelectedRecord),
                                        command(&MainWindow::CopySelectedRecord),
                                        {}});
    new ViewKeys(controls_.albumTree,
                 {command(&MainWindow::PlaySelectedAlbum), command(&MainWindow::DeleteAlbumNode),
                  command(&MainWindow::EditAlbumNode),
                  command(&MainWindow::CopySelectedEntryRecord),
                  command(&MainWindow::PasteRecordIntoAlbum)});
    controls_.albumTree->OnDragOver = [this](QObject* source, QPoint position, bool& accept) {
        // AcceptRecordDrag may have set accept before it threw. A drag whose check failed is
        // refused, whatever was written until then.
        if (!Guard([&] { AcceptRecordDrag(source, position, accept); })) {
            accept = false;
        }
    };
    controls_.albumTree->OnDragDrop = [this](QObject* source, QPoint position) {
        Guard([&] { AddDroppedRecordToAlbum(source, position); });
    };
    // The view also reports nodes that the program opens through ExpandNodes, so the handler hears
    // of those as well as of the user's own.
    connect(controls_.albumTree, &QTreeView::expanded, this,
            [this](const QModelIndex& node) { Guard([&] { RememberAlbumExpanded(node); }); });
    connect(controls_.albumTree, &QTreeView::collapsed, this,
            [this](const QModelIndex& node) { Guard([&] { RememberAlbumCollapsed(node); }); });
    // A reset makes the view forget which nodes were open. The model asks for them again after a
    // batch, and this connection opens them with one layout.
    connect(albumTreeModel_, &AlbumTreeModel::expansionsRequested, controls_.albumTree,
            &TAlbumTreeView::ExpandNodes);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(controls_.recordList),
                                    static_cast<QAbstractItemView*>(controls_.albumTree)}) {
        // setModel gives a view a new selection model, so this works only after both models are
        // set, and setting another model later would silently lose the connection.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &MainWindow::currentEntryChanged);
    }
    // The connection is direct because the session manager has to be answered before the signal
    // returns; a queued call would come too late to save or to cancel.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { CommitData(manager); }, Qt::DirectConnection);
}

// ---- Guarded handlers ----

bool MainWindow::Guard(const std::function<void()>& handler) {
    // Exceptions must not pass through Qt's event loop, so handlers that Qt calls run inside this.
    // Whatever is thrown ends as an error box, and the result tells a caller such as OnDragOver
    // that the work was not finished.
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
    // Shortcuts, double clicks and device-driven events can arrive while a dialog is open; a
    // command is then dropped, not kept for later.
    if (BlockedByModal(*this)) {
        return;
    }
    // The handler may destroy the focused control, for instance by closing a window. QPointer then
    // turns null, which ReturnFocus takes as nothing to do.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    Guard(handler);
    // Guard lets no exception out, so the focus is returned after a failed command too.
    ReturnFocus(focused);
}

// A box or dialog the command showed has closed: the window is active again and the control the
// user left has the focus again, whatever the window manager or a screen reader made of the close.
void MainWindow::ReturnFocus(QWidget* focused) {
    // Leaves the focus alone if there was none, if it was in another window, if its control can no
    // longer take it, or if a modal dialog is still open and needs it. Otherwise the focus goes
    // back even when the command itself moved it.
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
    // This runs inside catch blocks with nothing around them, so an exception from the error box
    // must be stopped here as well.
    try {
        prompter_.ShowError(message);
    } catch (...) {
        // The error box itself failed; the message must not be lost.
        std::fprintf(stderr, "velmo: %s\n", message.c_str());
    }
}

// ---- Start-up and shutdown ----

void MainWindow::StartUp() {
    // One Guard covers the whole sequence: if Open throws, the steps after it, which need an open
    // library, are skipped, the error is shown and the window still comes up. The timer below is
    // started in either case.
    Guard([this] {
        CenterOnScreen();
        session_->Open();
        session_->Autosave()->SetFailureListener([this](const std::string* failure) {
            // A null pointer stands for a save that succeeded and brings up the saved notice;
            // otherwise the text is copied at once, as the pointer is good for this call alone.
            if (failure != nullptr) {
                saveNotice_.ShowFailure(QString::fromStdString(*failure));
            } else {
                saveNotice_.ShowSaved(
                    QString::fromStdString((session_->DataFolder() / kDatabaseFileName).string()));
            }
        });
        RefreshMidiList();
        ShowCounts();
        RefreshAlbumTree();
        qApp->installEventFilter(this);
        dropHookInstalled_ = true;
        // Comes after Open, so that no file can be dropped on the window before there is a library
        // to take it.
        setAcceptDrops(true);
        SetUpButtonGlyphs();
        // The play state starts idle with the controller.
    });
    // Once the window has come up, the lookup of file names is made ready for the first add, in
    // steps short enough that input never waits for it.
    QTimer::singleShot(kPrepareLookupMilliseconds, this, [this] { PrepareLookupStep(); });
}

void MainWindow::PrepareLookupStep() {
    // Starts as true so that an exception ends the stepping. Starting as false would repeat a
    // failing step, and its error box, endlessly.
    bool ready = true;
    Guard([&] { ready = PrepareFindMidiFile(library_, kLookupRecordsPerStep); });
    if (!ready) {
        // A delay of zero gives pending input its turn before the next step. With 50000 records
        // and 20000 a step, the work is spread over at least three turns. The timer is tied to
        // this, so it does not fire once the window is gone.
        QTimer::singleShot(0, this, [this] { PrepareLookupStep(); });
        return;
    }
    // Then, in the background, what the first ordering needs.
    session_->PrepareOrdering();
}

// The order matters: imports end first so that the save includes what they added, and the play
// queue is released last. If the save throws, the queue is kept and canClose stays as the caller
// set it, so the window can go on as before.
void MainWindow::PrepareToClose(bool& canClose) {
    // What an import has added is saved, the copies of its records made; the rest is not added.
    session_->EndImports({});
    session_->SaveNow();
    playback_->ReleaseQueue();
    canClose = true;
}

// Taking pendingFiles_ with std::exchange empties it, so a close that is refused and tried again
// does not add the files twice. A failure to add them is reported but does not decide the close;
// PrepareToClose does.
void MainWindow::closeEvent(QCloseEvent* event) {
    // Files handed over just before the close are added before it saves, without playing.
    Guard([this] { session_->EndImports(std::exchange(pendingFiles_, {})); });
    // answer is copied out only after PrepareToClose has returned. When it throws, canClose is
    // still false and the window stays open with its unsaved changes.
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
        // A failed save asks for the log-out to be stopped, so that the changes still in memory
        // are not lost with the session.
        manager.cancel();
    }
}

// Guard is not used because it would show the error box regardless; here the session manager may
// forbid one. The result is false either way, so CommitData cancels even when nothing could be
// shown.
bool MainWindow::SaveForLogOut(bool mayShowError) {
    try {
        session_->SaveNow();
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

// Without a display no box can be shown, so a failure comes back as text for the caller to pass
// on; an empty result means that the save succeeded.
std::optional<std::string> MainWindow::SaveBeforeLostDisplay() {
    try {
        // The copies under way are waited for a bounded time; records without theirs are not
        // saved.
        session_->EndImports({});
        session_->SaveUnsaved();
        return std::nullopt;
    } catch (...) {
        return SaveFailureText(std::current_exception());
    }
}

std::string MainWindow::SaveFailureText(std::exception_ptr error) const {
    const SaveFailure failure =
        DescribeSaveFailure(session_->DataFolder() / kDatabaseFileName, std::move(error));
    return failure.japanese + " / " + failure.english;
}

// The window is centred with the frame the window manager will give it; it has not been shown
// yet, so its own frame is not known.
void MainWindow::CenterOnScreen() {
    // Falls back to the primary screen, and with no screen at all the window is left where it is.
    const QScreen* target = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (target == nullptr) {
        return;
    }
    const QRect area = target->availableGeometry();
    // The frame's margins arrive through the callback, so area is captured by value in case it
    // runs after this function has returned.
    PlaceForFrame(this, [this, area](const QMargins& frame) {
        // setGeometry places the client area without its frame, while the centring is for the
        // whole window. With margins of 4 at the sides and bottom and 28 at the top, 688 x 448
        // grows to 696 x 480 before it is centred.
        setGeometry(ClientRectCentredIn(area, size().grownBy(frame), frame));
    });
}

bool MainWindow::DatabaseLoaded() const {
    return session_->IsOpen();
}

std::filesystem::path MainWindow::LibraryFolder() const {
    return session_->LibraryFolder();
}

void MainWindow::SetOpenDialog(std::unique_ptr<TOpenDialog> dialog) {
    // The assignment destroys the old dialog, so the plain pointer in controls_ has to be moved to
    // the new one straight away, and the default extension set again as in the constructor.
    openDialog_ = std::move(dialog);
    controls_.midiFileDialog = openDialog_.get();
    controls_.midiFileDialog->DefaultExt = QStringLiteral("mid");
}

// ---- Tool-button pictures ----

void MainWindow::SetUpButtonGlyphs() {
    // Puts the rating faces behind the album's picture, where the model looks for them. Calling
    // this a second time would append them again.
    albumTreePictures_.append(ratingFaces_);
    albumTreeModel_->SetImages({albumTreePictures_.begin(), albumTreePictures_.end()});

    struct Drawn {
        TSpeedButton* button;
        QIcon picture;
        QPoint offset;
    };
    // Both sides share their pictures: the show-all buttons use 1, the delete buttons 2 and the
    // properties buttons 3. An offset of -1, -1 draws a picture one step up and to the left.
    const Drawn drawings[] = {
        {controls_.selectRecordsButton, toolPictures_.value(0), {0, 0}},
        {controls_.albumPropertiesButton, toolPictures_.value(3), {0, 0}},
        {controls_.albumDeleteButton, toolPictures_.value(2), {-1, -1}},
        {controls_.showAllRecordsButton, toolPictures_.value(1), {0, 0}},
        {controls_.recordPropertiesButton, toolPictures_.value(3), {0, 0}},
        {controls_.showAllAlbumsButton, toolPictures_.value(1), {0, 0}},
        {controls_.recordDeleteButton, toolPictures_.value(2), {-1, -1}},
        {controls_.newAlbumButton, albumTreePictures_.value(0), {-1, -1}},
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
        // The inner scope ends the batch, and with it the view's reset, before an entry is
        // announced; announced earlier, the current entry would be lost again in the reset.
        RecordListModel::Batch batch(*recordListModel_);
        // The velmo:: is needed: without it the name would find this member function, whose
        // parameters do not match.
        velmo::RefreshMidiList(library_, *recordListModel_);
    }
    // A rebuild leaves no entry current, which the keyboard and a screen reader start from.
    if (controls_.recordList->hasFocus()) {
        controls_.recordList->AnnounceCurrentEntry();
    }
}

void MainWindow::AppendLastMidi() {
    // Adds to the list as it stands, without a Batch, so the list is not rebuilt and the current
    // entry need not be announced again.
    velmo::AppendLastMidi(library_, *recordListModel_);
}

void MainWindow::ShowCounts() {
    velmo::ShowCounts(library_, *controls_.statusBar);
}

void MainWindow::RefreshAlbumTree() {
    {
        // As in RefreshMidiList, the scope closes the batch before the announcement. The reset is
        // followed by expansionsRequested, which reopens albums through the connection made in
        // BindEvents.
        AlbumTreeModel::Batch batch(*albumTreeModel_);
        velmo::RefreshAlbumTree(library_, *albumTreeModel_);
    }
    if (controls_.albumTree->hasFocus()) {
        controls_.albumTree->AnnounceCurrentEntry();
    }
}

// ---- What the play logic reaches ----

std::optional<std::int32_t> MainWindow::SelectedRecordId() {
    return controls_.recordList->SelectedData();
}

std::optional<AlbumNodeSelection> MainWindow::SelectedAlbumNode() {
    const QModelIndex node = controls_.albumTree->Selected();
    if (!node.isValid()) {
        return std::nullopt;
    }
    // Copies the data of a node's children in row order. An entry has no children and gives an
    // empty list.
    auto childIds = [this](const QModelIndex& parent) {
        std::vector<std::int32_t> ids;
        const int count = albumTreeModel_->rowCount(parent);
        ids.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row) {
            ids.push_back(AlbumTreeModel::NodeData(albumTreeModel_->index(row, 0, parent)));
        }
        return ids;
    };
    // If an album holds 7, 9 and 4 and its entry 9 is selected, Depth is 1, IndexAmongSiblings 1,
    // ChildIds empty and ParentChildIds 7, 9, 4. With the album itself selected, Depth is 0 and
    // ChildIds holds the three. These are copies, so a later rebuild of the tree does not change
    // them.
    AlbumNodeSelection selection;
    selection.Depth = AlbumTreeModel::Depth(node);
    selection.IndexAmongSiblings = node.row();
    selection.ChildIds = childIds(node);
    // An album's parent is the invalid index, whose children are the albums themselves; without
    // this check their data would be taken for entries.
    if (selection.Depth > 0) {
        selection.ParentChildIds = childIds(node.parent());
    }
    return selection;
}

void MainWindow::ReadMidiData(std::int32_t id, TMidiProp& value) {
    velmo::ReadMidiData(library_, id, value);
}

void MainWindow::SetStatusPanel(int panel, const std::string& text) {
    controls_.statusBar->SetPanelText(panel, text);
}

void MainWindow::ShowMessage(const std::string& text) {
    prompter_.ShowMessage(text);
}

void MainWindow::ProcessEvents() {
    // Handlers can run inside this call, including the user's next command, so a caller must
    // expect the selection and the play state to have changed when it returns.
    QCoreApplication::processEvents();
}

void MainWindow::WaitForEvents() {
    // Sleeps until an event arrives instead of spinning. While elapsedTimer runs, its tick ends
    // the wait after about a second at the latest.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace velmo
