#pragma once

#include "library/midi_prop.h"
#include "playback/media_device.h"
#include "playback/playback_host.h"
#include "ui/design_scale.h"
#include "ui/record_list_widget.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSessionManager;
class QSplitter;
class QTimer;

namespace velmo {

class AlbumTreeModel;
class PlaybackController;
class DatabaseLifecycle;
class Prompter;
class RecordListModel;
class TAlbumTreeView;
class TOpenDialog;
class TSpeedButton;
class TStatusBar;

// The main window: the album tree on the left, the record list on the right, the tool bar above
// them, the play bar and the status bar below. Every command of the program is one of its
// handlers; each is run through Guard, so an error that escapes it is shown in the error box and
// the window carries on.
class TForm1 : public QWidget, public PlaybackHost {
    Q_OBJECT

public:
    // The window's database and library folder live in dataFolder. FormCreate runs before the
    // constructor returns.
    TForm1(Prompter& prompter, MediaDevice& device, std::filesystem::path dataFolder,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up and shutdown.
    void FormCreate();
    void FormCloseQuery(bool& canClose);
    // The desktop's log-out: saves like a close request, and cancels the log-out when saving fails.
    void CommitData(QSessionManager& manager);
    // Saves for the log-out; shows a failure only when the session allows it. True when saved.
    bool SaveForLogOut(bool mayShowError);

    // Tool-button pictures, help, volume control, About.
    void SetUpButtonGlyphs();
    void SpeedButton24Click();
    void SpeedButton27Click();
    void SpeedButton25Click();

    // Adding MIDI files.
    void SpeedButton11Click();
    bool HandleDropFiles(QObject* target, QEvent* event);
    void AddMidiFile(const QString& path);

    // Playback.
    void Play1Click();
    void SpeedButton10Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton3Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void Timer1Timer();
    void MediaPlayer1Notify(NoticeKind kind);

    // Record commands.
    void Delete1Click();
    void Property1Click();
    void EditMidiProperties(std::int32_t id);
    void Button1Click();
    void SpeedButton2Click();
    void SpeedButton21Click();
    void ListView1MouseDown(const ListMouseDown& press);

    // Album commands.
    void SpeedButton6Click();
    void Property2Click();
    void SpeedButton14Click();
    void TreeView1DragOver(QObject* source, QPoint position, bool& accept);
    void TreeView1DragDrop(QObject* source, QPoint position);
    void SpeedButton17Click();
    void SpeedButton18Click();
    void TreeView1Expanded(const QModelIndex& node);
    void TreeView1Collapsed(const QModelIndex& node);
    void SpeedButton22Click();
    void SpeedButton23Click();
    void SpeedButton26Click();
    void SpeedButton16Click();

    // The views rebuilt from the store.
    void RefreshMidiList();
    void AppendLastMidi();
    void ShowCounts();
    void RefreshAlbumTree();

    // Runs handler; an error escaping it goes to the error box. True when none escaped.
    bool Guard(const std::function<void()>& handler);

    Prompter& Prompt() const { return prompter_; }
    PlaybackController& Playback() const { return *playback_; }
    RecordListModel& RecordList() const { return *recordListModel_; }
    AlbumTreeModel& AlbumTree() const { return *albumTreeModel_; }
    const DesignScale& Scale() const { return scale_; }
    // The library folder, where the copies of the added files are kept.
    std::filesystem::path LibraryFolder() const;
    // Whether start-up got as far as loading the database.
    bool DatabaseLoaded() const;

    // The open dialog the add command shows; tests put in one of their own.
    void SetOpenDialog(std::unique_ptr<TOpenDialog> dialog);
    // Starts outside programs (the desktop's opener, the volume control); tests replace it.
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;

    // ImageList3 after the set-up: the album picture at 0, the three faces at 1 to 3.
    const QList<QIcon>& AlbumImages() const { return imageList3_; }

    // The controls, named as the window was designed.
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QSplitter* Splitter2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TAlbumTreeView* TreeView1 = nullptr;
    TRecordListView* ListView1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Play1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Property1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* Delete2 = nullptr;
    QAction* N5 = nullptr;
    QAction* Property2 = nullptr;

    // Tool bar.
    TSpeedButton* SpeedButton6 = nullptr;
    TSpeedButton* SpeedButton16 = nullptr;
    TSpeedButton* SpeedButton19 = nullptr;
    TSpeedButton* SpeedButton14 = nullptr;
    TSpeedButton* SpeedButton22 = nullptr;
    TSpeedButton* SpeedButton23 = nullptr;
    TSpeedButton* SpeedButton11 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton20 = nullptr;
    TSpeedButton* SpeedButton5 = nullptr;
    TSpeedButton* SpeedButton26 = nullptr;
    TSpeedButton* SpeedButton21 = nullptr;
    // Play bar.
    TSpeedButton* SpeedButton7 = nullptr;
    TSpeedButton* SpeedButton8 = nullptr;
    TSpeedButton* SpeedButton9 = nullptr;
    TSpeedButton* SpeedButton12 = nullptr;
    TSpeedButton* SpeedButton13 = nullptr;
    TSpeedButton* SpeedButton17 = nullptr;
    TSpeedButton* SpeedButton18 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TSpeedButton* SpeedButton10 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TSpeedButton* SpeedButton27 = nullptr;
    TSpeedButton* SpeedButton24 = nullptr;
    TSpeedButton* SpeedButton25 = nullptr;

    // What the play logic reaches in the window.
    std::optional<std::int32_t> SelectedRecordId() override;
    std::optional<AlbumNodeSelection> SelectedAlbumNode() override;
    void ReadMidiData(std::int32_t id, TMidiProp& value) override;
    void SetStatusPanel(int panel, const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ProcessEvents() override;
    void WaitForEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateToolBar();
    void CreateWorkArea();
    void CreatePlayBar();
    void CreatePopupMenus();
    void BindEvents();
    TSpeedButton* AddSpeedButton(QWidget* parent, QPoint designedPlace, const QString& hint,
                                 const QIcon& glyph, void (TForm1::*handler)());
    QAction* AddMenuItem(QMenu* menu, const QString& caption, void (TForm1::*handler)());
    void CenterOnScreen();
    void ReportError(const std::string& message);
    void AddMidiFiles(const QStringList& paths);
    void CopyIntoLibraryFolder(const QString& source, const QString& fileName);

    Prompter& prompter_;
    MediaDevice& device_;
    DesignScale scale_;
    std::unique_ptr<DatabaseLifecycle> database_;
    RecordListModel* recordListModel_ = nullptr;
    AlbumTreeModel* albumTreeModel_ = nullptr;
    std::unique_ptr<PlaybackController> playback_;
    std::unique_ptr<TOpenDialog> openDialog_;
    QList<QIcon> imageList1_;
    QList<QIcon> imageList2_;
    QList<QIcon> imageList3_;
    bool dropHookInstalled_ = false;
};

} // namespace velmo
