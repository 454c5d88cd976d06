// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_prop.h"
#include "playback/media_device.h"
#include "playback/playback_host.h"
#include "session/import_listener.h"
#include "ui/application/design_scale.h"
#include "ui/dialogs/save_notice.h"
#include "ui/window/record_list_widget.h"
#include "ui/window/window_controls.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QMenu;
class QMessageBox;
class QSessionManager;
class QTimer;

namespace velmo {

class AlbumTreeModel;
class ImportProgressBox;
class Library;
class LibrarySession;
class PlaybackController;
class Prompter;
class RecordListModel;
class TOpenDialog;
class TSpeedButton;

// The main window: the album tree on the left, the record list on the right, the tool bar above
// them, the play bar and the status bar below. Every command of the program is one of its
// handlers; each is run through Guard, so an error that escapes it is shown in the error box and
// the window carries on. The library it shows is its session's, which it asks to load, import
// and save.
class MainWindow : public QWidget, public PlaybackHost, private ImportListener {
    Q_OBJECT

public:
    // The window's database and library folder live in dataFolder. StartUp runs before the
    // constructor returns.
    MainWindow(Prompter& prompter, MediaDevice& device, std::filesystem::path dataFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up and shutdown.
    void StartUp();
    void PrepareToClose(bool& canClose);
    // The desktop's log-out: saves like a close request, and cancels the log-out when saving fails.
    void CommitData(QSessionManager& manager);
    // Saves for the log-out; shows a failure only when the session allows it. True when saved.
    bool SaveForLogOut(bool mayShowError);
    // Saves what is not saved yet, showing nothing, for a process that ends without a close
    // (its display has gone); the error's text when saving failed.
    std::optional<std::string> SaveBeforeLostDisplay();
    // A save's failure for standard error, in Japanese and English, naming the file and why.
    std::string SaveFailureText(std::exception_ptr error) const;

    // Tool-button pictures, help, volume control, About.
    void SetUpButtonGlyphs();
    void ShowHelp();
    void OpenVolumeControl();
    void ShowAbout();

    // Requests from outside the window. Files given on the command line, by a later start or by
    // the desktop's media controls are added as a drop adds them, once no box or dialog is open,
    // and the first one added plays as a single play.
    void OpenFiles(const QStringList& paths);
    // Brings the window to the front, restored and active.
    void RaiseWindow();
    // The close request of a program that is asked to end: saves and releases the play queue as
    // the close box does, but shows nothing; the error's text when saving failed.
    std::optional<std::string> CloseForShutdown();

    // Adding MIDI files: the dialog's, the drops' and the outside requests' files, folders
    // included, all go through the session's import while the window goes on answering.
    void AddMidiFiles();
    bool HandleDropFiles(QObject* target, QEvent* event);
    // The import's progress box, once it has come up.
    QDialog* ImportProgress() const;
    // The notice that a background save failed, or succeeded again, while it is shown.
    QMessageBox* SaveNoticeBox() const { return saveNotice_.Box(); }

    // Playback.
    void PlaySelectedRecord();
    void PauseRecord();
    void PlaySelectedAlbum();
    void PauseAlbum();
    void Stop();
    void Previous();
    void Next();
    void PlayOrPause();
    // The window's keys for playing: play or pause, stop, previous, next.
    static QKeySequence PlayPauseKeys() { return QKeySequence(Qt::CTRL | Qt::Key_P); }
    static QKeySequence StopKeys() { return QKeySequence(Qt::CTRL | Qt::Key_S); }
    static QKeySequence PreviousKeys() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
    static QKeySequence NextKeys() { return QKeySequence(Qt::CTRL | Qt::Key_Period); }
    void ShowElapsedTime();
    void OnDeviceNotice(NoticeKind kind);

    // Record commands.
    void DeleteSelectedRecord();
    void EditSelectedRecord();
    void EditMidiProperties(std::int32_t id);
    void SelectRecords();
    void ShowAllRecords();
    void SortRecords();
    void StartRecordDrag(const ListMouseDown& press);
    // Ctrl+C in the record list, or on an entry of the album tree: the record that Ctrl+V then
    // puts into an album, as a drag onto it does.
    void CopySelectedRecord();
    void CopySelectedEntryRecord();

    // Album commands.
    void NewAlbum();
    void EditAlbumNode();
    void DeleteAlbumNode();
    void AcceptRecordDrag(QObject* source, QPoint position, bool& accept);
    void AddDroppedRecordToAlbum(QObject* source, QPoint position);
    // Ctrl+V in the album tree: the copied record at the end of the selected album, or of the
    // album of the selected entry.
    void PasteRecordIntoAlbum();
    void MoveAlbumNodeUp();
    void MoveAlbumNodeDown();
    void RememberAlbumExpanded(const QModelIndex& node);
    void RememberAlbumCollapsed(const QModelIndex& node);
    void ExpandAllAlbums();
    void CollapseAllAlbums();
    void ShowAlbumsHoldingRecord();
    void ShowAllAlbums();

    // The views rebuilt from the store.
    void RefreshMidiList();
    void AppendLastMidi();
    void ShowCounts();
    void RefreshAlbumTree();

    // Runs handler; an error escaping it goes to the error box. True when none escaped.
    bool Guard(const std::function<void()>& handler);
    // A command the user started: guarded, and not run at all while a box or dialog is open, so
    // that nothing reaches the window behind it and no second dialog opens over the first.
    void RunCommand(const std::function<void()>& handler);

    Prompter& Prompt() const { return prompter_; }
    PlaybackController& Playback() const { return *playback_; }
    // How far the seek keys move the play.
    static constexpr std::int64_t kSeekStepMilliseconds = 5000;
    RecordListModel& RecordEntries() const { return *recordListModel_; }
    AlbumTreeModel& AlbumNodes() const { return *albumTreeModel_; }
    const DesignScale& Scale() const { return scale_; }
    // The library the window shows, its saving and its import.
    LibrarySession& Session() const { return *session_; }
    // The library folder, where the copies of the added files are kept.
    std::filesystem::path LibraryFolder() const;
    // Whether start-up got as far as loading the database.
    bool DatabaseLoaded() const;

    // The open dialog the add command shows; tests put in one of their own.
    void SetOpenDialog(std::unique_ptr<TOpenDialog> dialog);
    // Starts outside programs (the desktop's opener, the volume control); tests replace it.
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;
    // The help page the help button opens, found at start; tests put in one of their own.
    QString HelpFile;

    // The album tree's pictures after the set-up: the album picture at 0, the three faces at 1
    // to 3.
    const QList<QIcon>& AlbumImages() const { return albumTreePictures_; }

    // The controls, for the tests that press and read them; the window alone changes them.
    const WindowControls& Controls() const { return controls_; }

    // What the play logic reaches in the window.
    std::optional<std::int32_t> SelectedRecordId() override;
    std::optional<AlbumNodeSelection> SelectedAlbumNode() override;
    void ReadMidiData(std::int32_t id, TMidiProp& value) override;
    void SetStatusPanel(int panel, const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ProcessEvents() override;
    void WaitForEvents() override;

signals:
    // The current entry of the record list or of the album tree changed.
    void currentEntryChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One step of readying the file name lookup; the next is queued until it is ready.
    void PrepareLookupStep();
    void CreateControls();
    void CreateToolBar();
    void CreateWorkArea();
    void CreatePlayBar();
    void CreatePopupMenus();
    void BindEvents();
    // Names for screen readers, the Tab order, and the window's keys.
    void SetUpKeyboard();
    void NameControls();
    void OrderTabStops();
    void AddShortcuts();
    void ShowViewKeysInMenus();
    TSpeedButton* AddSpeedButton(QWidget* parent, QPoint designedPlace, const QString& hint,
                                 const QIcon& glyph, void (MainWindow::*handler)());
    QAction* AddMenuItem(QMenu* menu, const QString& caption, void (MainWindow::*handler)());
    void CenterOnScreen();
    void ReportError(const std::string& message);
    void ReturnFocus(QWidget* focused);
    void AddEachMidiFile(const QStringList& paths);
    void OpenPendingFiles();
    void PlayAddedRecord(std::int32_t id);

    // What the window shows of the session's import.
    bool MayMakeRecords() override;
    void RecordAdded() override;
    void ShowAddedRecords(bool rebuildViews) override;
    void ImportProgressed() override;
    void ImportEnded(const ImportEnd& end) override;
    void ReportError(std::exception_ptr error) override;

    Prompter& prompter_;
    MediaDevice& device_;
    DesignScale scale_;
    std::unique_ptr<LibrarySession> session_;
    Library& library_;
    WindowControls controls_;
    RecordListModel* recordListModel_ = nullptr;
    AlbumTreeModel* albumTreeModel_ = nullptr;
    std::unique_ptr<PlaybackController> playback_;
    std::unique_ptr<TOpenDialog> openDialog_;
    QList<QIcon> ratingFaces_;
    QList<QIcon> toolPictures_;
    QList<QIcon> albumTreePictures_;
    bool dropHookInstalled_ = false;
    // Files handed to OpenFiles that wait for the window to take input.
    QStringList pendingFiles_;
    QTimer* openFilesTimer_ = nullptr;
    ImportProgressBox* importProgress_ = nullptr;
    SaveNotice saveNotice_{this};
    // The record Ctrl+C took, for Ctrl+V; kept as an ID, like a drag's.
    std::optional<std::int32_t> copiedRecord_;
    // Whether the album tree had the focus after the record list did.
    bool albumViewFocusedLast_ = false;
};

} // namespace velmo
