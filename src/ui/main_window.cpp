/*
 * Builds the main window of a MIDI library and joins its record list, album tree and buttons to
 * the database and the playback controller. The constructor makes the controls, then the
 * controller, then the event bindings, and loads the library last; each step uses pointers set by
 * the ones before it. Clicks, menu items, timer ticks and device notices pass through Guard, which
 * turns an exception into an error report instead of letting it reach Qt's event loop. The
 * controller gets the window itself, through which the selection, the status panels and event
 * processing are reached. Closing and logging out both save the database if there is one.
 */
#include "ui/main_window.h"

#include "library/albums.h"
#include "library/database_lifecycle.h"
#include "library/midi_records.h"
#include "library/record_list.h"
#include "playback/playback_controller.h"
#include "ui/album_tree_model.h"
#include "ui/album_tree_widget.h"
#include "ui/application_title.h"
#include "ui/open_dialog.h"
#include "ui/pictures.h"
#include "ui/prompter.h"
#include "ui/record_list_model.h"
#include "ui/shell_commands.h"
#include "ui/speed_button.h"
#include "ui/status_bar.h"
#include "ui/window_font.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>

namespace velmo {

namespace {

// The client area of the designed 696 x 480 window, whose frame took 4 pixels on each side and
// 24 more for the caption.
constexpr QSize kDesignedClientSize(688, 448);
// Sizes in design units, scaled where they are used. Down the window 36 + 3 + 69 leave 448 - 108 =
// 340 for the work area; across it 249 + 3 leave 688 - 252 = 436 for the record side.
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

QFrame* MakePanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

// The height is expected already scaled. Plain text keeps a caption containing markup characters
// from being read as rich text.
QLabel* MakeCaption(const QString& text, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TForm1::TForm1(Prompter& prompter, MediaDevice& device, std::filesystem::path dataFolder,
               QWidget* parent)
    : QWidget(parent), prompter_(prompter), device_(device),
      scale_(DesignScale::ForScreen(nullptr)),
      database_(std::make_unique<DatabaseLifecycle>(std::move(dataFolder))),
      openDialog_(std::make_unique<TOpenDialog>()), imageList1_(ImageList1()),
      imageList2_(ImageList2()), imageList3_(ImageList3()) {
    StartProgram = [](const QString& program, const QStringList& arguments) {
        return RunProgram(program, arguments);
    };
    OpenDialog1 = openDialog_.get();
    OpenDialog1->DefaultExt = QStringLiteral("mid");

    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    // Set before the controls are made: CreateWorkArea measures the list's font for the entry
    // height, and the menus copy this font. Set later, both would keep the old one.
    setFont(MakeWindowFont(scale_));
    CreateControls();
    resize(scale_(kDesignedClientSize));

    // Joining an empty name adds the closing separator, so "/data/songs" is handed over as
    // "/data/songs/".
    playback_ =
        std::make_unique<PlaybackController>(device_, *this, (LibraryFolder() / "").string());
    // The device keeps this callback, and with it a pointer to the window, until the destructor
    // clears it.
    device_.OnNotify = [this](NoticeKind kind) { Guard([&] { MediaPlayer1Notify(kind); }); };
    BindEvents();

    // Ticks come through the event loop, the first after one second, so they do not interrupt
    // FormCreate below unless something there runs an event loop, as an error box may.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Guard([this] { Timer1Timer(); }); });
    Timer1->start();

    FormCreate();
}

TForm1::~TForm1() {
    // The filter is there only if FormCreate got as far as installing it.
    if (dropHookInstalled_) {
        qApp->removeEventFilter(this);
    }
    // The device comes from outside and may send a notice after the window is gone; without this
    // it would call into a destroyed object. The device must therefore still exist here.
    device_.OnNotify = nullptr;
}

// ---- Controls ----

void TForm1::CreateControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel3 = MakePanel(this);
    Panel3->setFixedHeight(scale_(kToolBarHeight));
    column->addWidget(Panel3);

    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setHandleWidth(scale_(kSplitterWidth));
    Splitter2->setChildrenCollapsible(false);
    column->addWidget(Splitter2, 1);

    Panel1 = MakePanel(Splitter2);
    // The album and record sides inside carry their own frames, so this one takes off the frame
    // that MakePanel gave it.
    Panel1->setFrameStyle(QFrame::NoFrame);
    Panel1->setMinimumHeight(scale_(kSplitterMinimum));
    Panel2 = MakePanel(Splitter2);
    Panel2->setMinimumHeight(scale_(kSplitterMinimum));
    // A splitter takes in its children by itself; adding them again moves each to the end and so
    // fixes the order that the indices 0 and 1 below rely on.
    Splitter2->addWidget(Panel1);
    Splitter2->addWidget(Panel2);
    // Extra height from enlarging the window goes to the work area, while the play bar keeps its
    // own.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    const int workHeight =
        scale_(kDesignedClientSize.height() - kToolBarHeight - kSplitterWidth - kPlayBarHeight);
    Splitter2->setSizes({workHeight, scale_(kPlayBarHeight)});

    // The panels above must exist by now, since the bars and the work area are built inside them.
    // The menus come last because they are attached to the list and the tree that CreateWorkArea
    // makes.
    CreateToolBar();
    CreateWorkArea();
    CreatePlayBar();
    CreatePopupMenus();
}

// The place is in design units, relative to the parent. The button joins no layout, so it stays
// where it is put when the window is resized. The handler is called on this window inside Guard,
// so it may throw.
TSpeedButton* TForm1::AddSpeedButton(QWidget* parent, QPoint designedPlace, const QString& hint,
                                     const QIcon& glyph, void (TForm1::*handler)()) {
    auto* button = new TSpeedButton(parent);
    button->setGeometry(scale_(QRect(designedPlace, QSize(kSpeedButtonSize, kSpeedButtonSize))));
    button->SetHint(hint);
    button->SetGlyph(glyph);
    connect(button, &QToolButton::clicked, this,
            [this, handler] { Guard([&] { (this->*handler)(); }); });
    return button;
}

// Buttons given an empty picture here stay blank until SetUpButtonGlyphs draws theirs at the end
// of FormCreate. A new button with an empty picture needs an entry in that table too.
void TForm1::CreateToolBar() {
    QWidget* bar = Panel3;
    // A 27 high button in the 36 high bar has 5 above it and 4 below.
    constexpr int top = 5;
    // Album side: the six buttons over the album tree.
    SpeedButton6 = AddSpeedButton(bar, {8, top}, QStringLiteral("アルバムの作成"), {},
                                  &TForm1::SpeedButton6Click);
    SpeedButton16 = AddSpeedButton(bar, {40, top}, QStringLiteral("すべてを表示"), {},
                                   &TForm1::SpeedButton16Click);
    SpeedButton19 =
        AddSpeedButton(bar, {72, top}, QStringLiteral("プロパティ"), {}, &TForm1::Property2Click);
    SpeedButton14 =
        AddSpeedButton(bar, {104, top}, QStringLiteral("削除"), {}, &TForm1::SpeedButton14Click);
    SpeedButton22 = AddSpeedButton(bar, {136, top}, QStringLiteral("すべてを開く"),
                                   ExpandAllPicture(), &TForm1::SpeedButton22Click);
    // Placed 26 after its neighbour at 136 although a button is 27 wide: the two overlap by one
    // unit, as do other adjoining pairs on both bars.
    SpeedButton23 = AddSpeedButton(bar, {162, top}, QStringLiteral("すべてを閉じる"),
                                   CollapseAllPicture(), &TForm1::SpeedButton23Click);
    // Record side.
    SpeedButton11 = AddSpeedButton(bar, {264, top}, QStringLiteral("MIDIファイルの追加"),
                                   MidiDevicePicture(), &TForm1::SpeedButton11Click);
    SpeedButton1 =
        AddSpeedButton(bar, {296, top}, QStringLiteral("検索"), {}, &TForm1::Button1Click);
    SpeedButton2 = AddSpeedButton(bar, {322, top}, QStringLiteral("すべてを表示"), {},
                                  &TForm1::SpeedButton2Click);
    SpeedButton20 =
        AddSpeedButton(bar, {354, top}, QStringLiteral("プロパティ"), {}, &TForm1::Property1Click);
    SpeedButton5 =
        AddSpeedButton(bar, {384, top}, QStringLiteral("削除"), {}, &TForm1::Delete1Click);
    SpeedButton26 = AddSpeedButton(bar, {416, top}, QStringLiteral("アルバム検索"),
                                   BinocularsPicture(), &TForm1::SpeedButton26Click);
    SpeedButton21 = AddSpeedButton(bar, {448, top}, QStringLiteral("並べ替え"), SortPicture(),
                                   &TForm1::SpeedButton21Click);
}

void TForm1::CreateWorkArea() {
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter1->setHandleWidth(scale_(kSplitterWidth));
    Splitter1->setChildrenCollapsible(false);
    row->addWidget(Splitter1);

    Panel4 = MakePanel(Splitter1);
    Panel4->setMinimumWidth(scale_(kSplitterMinimum));
    auto* albumSide = new QVBoxLayout(Panel4);
    albumSide->setContentsMargins(0, 0, 0, 0);
    albumSide->setSpacing(0);
    Label2 = MakeCaption(QStringLiteral(" アルバムリスト"), scale_(kAlbumLabelHeight), Panel4);
    albumSide->addWidget(Label2);
    TreeView1 = new TAlbumTreeView(Panel4);
    TreeView1->setIndentation(scale_(kTreeIndent));
    albumTreeModel_ = new AlbumTreeModel(this);
    // Only the tree's own pictures for now; SetUpButtonGlyphs hands over the longer list later.
    albumTreeModel_->SetImages({imageList3_.begin(), imageList3_.end()});
    TreeView1->setModel(albumTreeModel_);
    albumSide->addWidget(TreeView1, 1);

    Panel5 = MakePanel(Splitter1);
    Panel5->setMinimumWidth(scale_(kSplitterMinimum));
    auto* recordSide = new QVBoxLayout(Panel5);
    recordSide->setContentsMargins(0, 0, 0, 0);
    recordSide->setSpacing(0);
    Label1 = MakeCaption(QStringLiteral(" アイコンボックス"), scale_(kRecordLabelHeight), Panel5);
    recordSide->addWidget(Label1);
    ListView1 = new TRecordListView(Panel5);
    recordListModel_ = new RecordListModel(this);
    // value() gives an empty icon for an index past the end, so a short picture list leaves
    // entries without a picture instead of failing.
    recordListModel_->SetImages({imageList1_.value(0), imageList1_.value(1), imageList1_.value(2)});
    // The row is as high as the font but at least 16 pixels, plus a scaled gap. At scale 1 a font
    // 13 high gives 16 + 4 = 20, one 22 high gives 26.
    const int entryHeight = std::max(16, ListView1->fontMetrics().height()) + scale_(4);
    recordListModel_->SetEntrySize(QSize(scale_(kRecordEntryWidth), entryHeight));
    ListView1->setModel(recordListModel_);
    recordSide->addWidget(ListView1, 1);

    Splitter1->addWidget(Panel4);
    Splitter1->addWidget(Panel5);
    // The other way round from the vertical splitter: the first side, the albums, keeps its width
    // and the records take what the window gains.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({scale_(kAlbumSideWidth),
                         scale_(kDesignedClientSize.width() - kAlbumSideWidth - kSplitterWidth)});
}

void TForm1::CreatePlayBar() {
    QWidget* bar = Panel2;
    // Album play in green.
    SpeedButton7 = AddSpeedButton(bar, {16, 5}, QStringLiteral("再生"),
                                  PlayPicture(PlayColour::Album), &TForm1::SpeedButton7Click);
    SpeedButton8 = AddSpeedButton(bar, {42, 5}, QStringLiteral("一時停止"),
                                  PausePicture(PlayColour::Album), &TForm1::SpeedButton8Click);
    // Both stop buttons run SpeedButton3Click, while the button called SpeedButton3 runs
    // Play1Click. Look up the wiring here before changing a handler by its name.
    SpeedButton9 = AddSpeedButton(bar, {68, 5}, QStringLiteral("停止"),
                                  StopPicture(PlayColour::Album), &TForm1::SpeedButton3Click);
    SpeedButton12 =
        AddSpeedButton(bar, {94, 5}, {}, SkipBackPicture(), &TForm1::SpeedButton12Click);
    SpeedButton13 =
        AddSpeedButton(bar, {120, 5}, {}, SkipForwardPicture(), &TForm1::SpeedButton13Click);
    SpeedButton17 =
        AddSpeedButton(bar, {153, 5}, {}, UpArrowPicture(), &TForm1::SpeedButton17Click);
    SpeedButton18 =
        AddSpeedButton(bar, {179, 5}, {}, DownArrowPicture(), &TForm1::SpeedButton18Click);
    // Single play in blue.
    SpeedButton3 = AddSpeedButton(bar, {280, 5}, QStringLiteral("再生"),
                                  PlayPicture(PlayColour::Single), &TForm1::Play1Click);
    SpeedButton10 = AddSpeedButton(bar, {306, 5}, QStringLiteral("一時停止"),
                                   PausePicture(PlayColour::Single), &TForm1::SpeedButton10Click);
    SpeedButton4 = AddSpeedButton(bar, {332, 5}, QStringLiteral("停止"),
                                  StopPicture(PlayColour::Single), &TForm1::SpeedButton3Click);
    SpeedButton27 = AddSpeedButton(bar, {560, 16}, QStringLiteral("ボリューム"),
                                   LoudspeakerPicture(), &TForm1::SpeedButton27Click);
    SpeedButton24 = AddSpeedButton(bar, {592, 16}, QStringLiteral("ヘルプ"), QuestionMarkPicture(),
                                   &TForm1::SpeedButton24Click);
    SpeedButton25 = AddSpeedButton(bar, {618, 16}, QStringLiteral("著作権"), LightBulbPicture(),
                                   &TForm1::SpeedButton25Click);

    // The status bar lies along the bottom edge, inside the panel's border.
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    StatusBar1 = new TStatusBar(scale_, bar);
    // At scale 1 and the designed height of 69 the bar starts at 69 - 1 - 24 = 44, just under the
    // lower buttons, which end at 16 + 27 = 43. A greater height of either would cover them.
    StatusBar1->setFixedHeight(scale_(kStatusBarHeight));
    column->addWidget(StatusBar1);
}

QAction* TForm1::AddMenuItem(QMenu* menu, const QString& caption, void (TForm1::*handler)()) {
    QAction* item = menu->addAction(caption);
    connect(item, &QAction::triggered, this,
            [this, handler] { Guard([&] { (this->*handler)(); }); });
    return item;
}

void TForm1::CreatePopupMenus() {
    PopupMenu1 = new QMenu(this);
    // A menu is a window of its own and does not inherit its parent's font, so the scaled one is
    // set by hand.
    PopupMenu1->setFont(font());
    Play1 = AddMenuItem(PopupMenu1, QStringLiteral("再生"), &TForm1::Play1Click);
    N1 = PopupMenu1->addSeparator();
    Delete1 = AddMenuItem(PopupMenu1, QStringLiteral("削除"), &TForm1::Delete1Click);
    N2 = PopupMenu1->addSeparator();
    Property1 = AddMenuItem(PopupMenu1, QStringLiteral("プロパティ"), &TForm1::Property1Click);
    ListView1->SetPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setFont(font());
    // The album menu shares its handlers with the tool and play buttons, so a change to one of
    // them shows in both places.
    N3 = AddMenuItem(PopupMenu2, QStringLiteral("再生"), &TForm1::SpeedButton7Click);
    N4 = PopupMenu2->addSeparator();
    Delete2 = AddMenuItem(PopupMenu2, QStringLiteral("削除"), &TForm1::SpeedButton14Click);
    N5 = PopupMenu2->addSeparator();
    Property2 = AddMenuItem(PopupMenu2, QStringLiteral("プロパティ"), &TForm1::Property2Click);
    TreeView1->SetPopupMenu(PopupMenu2);
}

void TForm1::BindEvents() {
    ListView1->OnDoubleClick = [this] { Guard([this] { Play1Click(); }); };
    ListView1->OnMouseDown = [this](const ListMouseDown& press) {
        Guard([&] { ListView1MouseDown(press); });
    };
    TreeView1->OnDoubleClick = [this] { Guard([this] { SpeedButton7Click(); }); };
    TreeView1->OnDragOver = [this](QObject* source, QPoint position, bool& accept) {
        // The handler may have set accept before it threw; a failed check must refuse the drop all
        // the same.
        if (!Guard([&] { TreeView1DragOver(source, position, accept); })) {
            accept = false;
        }
    };
    TreeView1->OnDragDrop = [this](QObject* source, QPoint position) {
        Guard([&] { TreeView1DragDrop(source, position); });
    };
    connect(TreeView1, &QTreeView::expanded, this,
            [this](const QModelIndex& node) { Guard([&] { TreeView1Expanded(node); }); });
    connect(TreeView1, &QTreeView::collapsed, this,
            [this](const QModelIndex& node) { Guard([&] { TreeView1Collapsed(node); }); });
    connect(albumTreeModel_, &AlbumTreeModel::expandAllRequested, TreeView1,
            [this](const QModelIndex& node) { TreeView1->expandRecursively(node); });
    // Has to run directly: the session manager reads the answer when the signal returns, and the
    // reference is good only during the call.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager& manager) { CommitData(manager); }, Qt::DirectConnection);
}

// ---- Guarded handlers ----

bool TForm1::Guard(const std::function<void()>& handler) {
    // True only when the handler ran to its end. The closing and drag code depends on that: work
    // skipped by an exception must not pass for consent. The second catch takes whatever is not a
    // std::exception and so has no text to show.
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

// Lets no exception out, because it is called from catch blocks, where a second one would escape
// Guard.
void TForm1::ReportError(const std::string& message) {
    try {
        prompter_.ShowError(message);
    } catch (...) {
        // The error box itself failed; the message must not be lost.
        std::fprintf(stderr, "velmo: %s\n", message.c_str());
    }
}

// ---- Start-up and shutdown ----

void TForm1::FormCreate() {
    // One Guard spans all the steps, so the first failure skips the rest but the window still
    // opens. If loading throws, for instance, the views are not filled, the window takes no drops
    // and the undrawn buttons stay blank.
    Guard([this] {
        CenterOnScreen();
        database_->EnsureLibraryFolder();
        database_->CreateDatabaseContainer();
        database_->LoadDatabase();
        RefreshMidiList();
        ShowCounts();
        RefreshAlbumTree();
        qApp->installEventFilter(this);
        // Set only after the installation, as the destructor goes by it.
        dropHookInstalled_ = true;
        setAcceptDrops(true);
        SetUpButtonGlyphs();
        // The play state starts idle with the controller.
    });
}

// An exception from saving passes through to closeEvent and leaves canClose as the caller set it.
void TForm1::FormCloseQuery(bool& canClose) {
    // Without a loaded database there is nothing to save, and saving must not replace the
    // user's file with an empty one.
    if (DatabaseLoaded()) {
        database_->SaveDatabase();
    }
    // Comes after the save: if that fails the window stays open, and its play queue is still
    // there.
    playback_->ReleaseQueue();
    canClose = true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    Guard([&] {
        // The handler works on its own flag, which starts as yes. It is copied out only when
        // nothing was thrown, so a failed save leaves canClose false and the window open.
        bool answer = true;
        FormCloseQuery(answer);
        canClose = answer;
    });
    if (canClose) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1::CommitData(QSessionManager& manager) {
    // The window stays open until the session really ends, so the play queue is kept.
    if (!SaveForLogOut(manager.allowsErrorInteraction())) {
        // Reached when the save failed: asks for the log-out to be called off, so that the changes
        // can still be saved.
        manager.cancel();
    }
}

// Does not use Guard, which reports every failure: during a log-out a box may be shown only if the
// session manager allows it. Having no database to save counts as success, so it does not hold up
// the log-out.
bool TForm1::SaveForLogOut(bool mayShowError) {
    try {
        if (DatabaseLoaded()) {
            database_->SaveDatabase();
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

void TForm1::CenterOnScreen() {
    // A window without a screen falls back on the primary one; with no screen at all it keeps its
    // position.
    const QScreen* target = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (target == nullptr) {
        return;
    }
    QRect frame = frameGeometry();
    // The available area leaves out desktop panels. A window of 688 x 448 in an area of 1920 x
    // 1040 at the origin moves to 616, 296.
    frame.moveCenter(target->availableGeometry().center());
    move(frame.topLeft());
}

bool TForm1::DatabaseLoaded() const {
    // Looks only at whether the container exists, not at what is in it: an empty library counts as
    // loaded and is saved.
    return database_->Container() != nullptr;
}

std::filesystem::path TForm1::LibraryFolder() const {
    return database_->LibraryFolder();
}

// Replacing the owner destroys the old dialog, so the plain pointer is renewed at once, as is the
// default extension, which belonged to the old object. The new dialog must not be null.
void TForm1::SetOpenDialog(std::unique_ptr<TOpenDialog> dialog) {
    openDialog_ = std::move(dialog);
    OpenDialog1 = openDialog_.get();
    OpenDialog1->DefaultExt = QStringLiteral("mid");
}

// ---- Tool-button pictures ----

void TForm1::SetUpButtonGlyphs() {
    // Appending keeps the indices of the tree's own pictures: with three of them, the first added
    // one gets index 3. This must run once only, as a second run would append the same pictures
    // again.
    imageList3_.append(imageList1_);
    albumTreeModel_->SetImages({imageList3_.begin(), imageList3_.end()});

    struct Drawn {
        TSpeedButton* button;
        QIcon picture;
        QPoint offset;
    };
    // Related buttons share a picture: 1 for showing all, 2 for deleting, 3 for properties, each
    // once on the album side and once on the record side.
    const Drawn drawings[] = {
        {SpeedButton1, imageList2_.value(0), {0, 0}},
        {SpeedButton19, imageList2_.value(3), {0, 0}},
        {SpeedButton14, imageList2_.value(2), {-1, -1}},
        {SpeedButton2, imageList2_.value(1), {0, 0}},
        {SpeedButton20, imageList2_.value(3), {0, 0}},
        {SpeedButton16, imageList2_.value(1), {0, 0}},
        {SpeedButton5, imageList2_.value(2), {-1, -1}},
        {SpeedButton6, imageList3_.value(0), {-1, -1}},
    };
    for (const Drawn& drawn : drawings) {
        ButtonGlyph glyph;
        glyph.Reset();
        glyph.Draw(drawn.picture, drawn.offset);
        drawn.button->SetGlyph(glyph.Picture());
    }
}

// ---- Views ----

void TForm1::RefreshMidiList() {
    // Needs its name: an unnamed batch would end at the semicolon, before the list is filled,
    // while this one lasts until the function returns.
    RecordListModel::Batch batch(*recordListModel_);
    // The qualifier is required, because inside the class the bare name finds the member function
    // and hides the free one. The same goes for the other forwarding methods here.
    velmo::RefreshMidiList(*recordListModel_);
}

void TForm1::AppendLastMidi() {
    velmo::AppendLastMidi(*recordListModel_);
}

void TForm1::ShowCounts() {
    velmo::ShowCounts(*StatusBar1);
}

void TForm1::RefreshAlbumTree() {
    AlbumTreeModel::Batch batch(*albumTreeModel_);
    velmo::RefreshAlbumTree(*albumTreeModel_);
}

// ---- What the play logic reaches ----

std::optional<std::int32_t> TForm1::SelectedRecordId() {
    return ListView1->SelectedData();
}

std::optional<AlbumNodeSelection> TForm1::SelectedAlbumNode() {
    // Gives out copied ids and positions instead of model indexes, which a refresh of the tree
    // would make invalid while an album plays.
    const QModelIndex node = TreeView1->Selected();
    if (!node.isValid()) {
        return std::nullopt;
    }
    auto childIds = [this](const QModelIndex& parent) {
        std::vector<std::int32_t> ids;
        const int count = albumTreeModel_->rowCount(parent);
        ids.reserve(static_cast<std::size_t>(count));
        for (int row = 0; row < count; ++row) {
            // Collected in row order, so a position in the vector is the row: for a third child,
            // IndexAmongSiblings is 2 and ParentChildIds[2] is its own id.
            ids.push_back(AlbumTreeModel::NodeData(albumTreeModel_->index(row, 0, parent)));
        }
        return ids;
    };
    AlbumNodeSelection selection;
    selection.Depth = AlbumTreeModel::Depth(node);
    selection.IndexAmongSiblings = node.row();
    selection.ChildIds = childIds(node);
    // At depth 0 ParentChildIds stays empty, so a reader must check Depth before indexing it.
    if (selection.Depth > 0) {
        selection.ParentChildIds = childIds(node.parent());
    }
    return selection;
}

void TForm1::ReadMidiData(std::int32_t id, TMidiProp& value) {
    velmo::ReadMidiData(id, value);
}

void TForm1::SetStatusPanel(int panel, const std::string& text) {
    StatusBar1->SetPanelText(panel, text);
}

void TForm1::ShowMessage(const std::string& text) {
    prompter_.ShowMessage(text);
}

void TForm1::ProcessEvents() {
    // Handles what is pending and returns. Clicks and even closing can run inside this call, so
    // the caller must expect changed state afterwards.
    QCoreApplication::processEvents();
}

void TForm1::WaitForEvents() {
    // Blocks while nothing is pending, which spares the processor in a waiting loop. As long as
    // Timer1 runs, its tick ends the wait after about a second at most.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace velmo
