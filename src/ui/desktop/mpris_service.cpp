// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/mpris_service.h"

#include "playback/media_device.h"
#include "playback/playback_controller.h"
#include "playback/time_packing.h"
#include "ui/application/window_application.h"
#include "ui/desktop/mpris_adaptors.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/main_window.h"
#include "ui/window/record_list_model.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QItemSelectionModel>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace velmo {

namespace {

// Ties the bus adaptors to the main window's playback, in both directions. Inward, commands are
// queued and run through the window, while status, metadata and the Can properties are answered
// from a snapshot made by Observe, or from the last reported one while the controller is busy.
// Outward, changes in playback, models and selection schedule a refresh, which compares a new
// snapshot with reported_ and sends the differences. The constructor takes the first snapshot and
// sets the hooks; nothing is reachable or sent on the bus until Register has succeeded.
bool IsPlaying(PlayState state) {
    return state == PlayState::AlbumPlaying || state == PlayState::SinglePlaying;
}

bool IsPaused(PlayState state) {
    return state == PlayState::AlbumPaused || state == PlayState::SinglePaused;
}

// Observe and SetPosition both build the path here, so a client's track ID matches as long as the
// same record is current. Record 12 gives "/io/github/velmo/Velmo/Record/12".
QString TrackPath(std::int32_t recordId) {
    return QStringLiteral("/io/github/velmo/Velmo/Record/%1").arg(recordId);
}

} // namespace

MprisService::MprisService(MainWindow& window, MediaDevice& device, QObject* parent)
    : QObject(parent), window_(window), device_(device) {
    new MprisRootAdaptor(*this);
    player_ = new MprisPlayerAdaptor(*this);
    // Taken before the hooks are set, so that the first Refresh has something to compare with and
    // Current has an answer while the controller is busy.
    reported_ = Observe();
    WatchWindow();
}

MprisService::~MprisService() {
    // The hook captures this object, so it has to go first; the window must still be alive here.
    // The model connections end by themselves with the QObject.
    window_.Playback().OnChanged = nullptr;
    if (connection_) {
        connection_->unregisterObject(QString::fromLatin1(kObjectPath));
        connection_->unregisterService(serviceName_);
    }
}

bool MprisService::Register(QDBusConnection connection) {
    // The object is exported before the name is claimed, so a client that sees the name appear
    // finds the player already there.
    if (!connection.isConnected() ||
        !connection.registerObject(QString::fromLatin1(kObjectPath), this,
                                   QDBusConnection::ExportAdaptors)) {
        return false;
    }
    // A second Velmo, on another data folder, takes the name with its process ID, as MPRIS
    // asks of players that run more than once.
    const QString plain = QString::fromLatin1(kServiceName);
    const QString numbered = plain + QStringLiteral(".instance%1").arg(getpid());
    for (const QString& name : {plain, numbered}) {
        // A name that another process holds makes this fail at once instead of waiting for it,
        // which leads on to the numbered name.
        if (connection.registerService(name)) {
            serviceName_ = name;
            connection_ = connection;
            return true;
        }
    }
    // Neither name was free: the export is undone, and connection_ stays empty, so the destructor
    // has nothing to take back.
    connection.unregisterObject(QString::fromLatin1(kObjectPath));
    return false;
}

// ---- Properties ----

MprisService::Properties MprisService::Observe() const {
    const PlaybackController& playback = window_.Playback();
    const PlayState state = playback.State();
    Properties now;
    if (IsPlaying(state)) {
        now.playbackStatus = QStringLiteral("Playing");
    } else if (IsPaused(state)) {
        now.playbackStatus = QStringLiteral("Paused");
    } else {
        now.playbackStatus = QStringLiteral("Stopped");
    }
    // Without a current record the metadata stays an empty map. The record is read anew each time,
    // so an edited title shows up as a difference at the next refresh.
    if (const std::int32_t id = playback.CurrentRecord(); id > 0) {
        TMidiProp record;
        window_.ReadMidiData(id, record);
        now.metadata.insert(QStringLiteral("mpris:trackid"),
                            QVariant::fromValue(QDBusObjectPath(TrackPath(id))));
        now.metadata.insert(QStringLiteral("xesam:title"), QString::fromStdString(record.Title));
        now.metadata.insert(QStringLiteral("xesam:artist"),
                            QStringList{QString::fromStdString(record.Artist)});
        // Read outside any handler's guard: a device that cannot tell leaves the length out.
        try {
            // The entry is inserted only after Length has returned, so a failure costs the length
            // alone; track ID, title and artist stay.
            if (device_.IsOpen()) {
                now.metadata.insert(
                    QStringLiteral("mpris:length"),
                    QVariant::fromValue<qlonglong>(Smpte24Microseconds(device_.Length())));
            }
        } catch (const EMCIDeviceError&) {
        }
    }
    const bool queueFilled = playback.PlayQueue() && !playback.PlayQueue()->empty();
    // Offered only while an album is playing: a paused album says false even with a filled queue.
    // The place within the queue is not looked at, so both directions share one answer.
    now.canGoNext = state == PlayState::AlbumPlaying && queueFilled;
    now.canGoPrevious = now.canGoNext;
    now.canPause = IsPlaying(state);
    now.canPlay = IsPlaying(state) || IsPaused(state) || CanPlayFromSelection();
    now.volume = device_.Volume();
    return now;
}

// While busy, a read agrees with the last snapshot that Refresh stored, not with a state halfway
// through a command.
MprisService::Properties MprisService::Current() const {
    return window_.Playback().Busy() ? reported_ : Observe();
}

// Follows the choice PlayNow makes from lastMode_, so the two have to be changed together.
bool MprisService::CanPlayFromSelection() const {
    if (lastMode_ == Mode::Single) {
        return window_.SelectedRecordId().has_value();
    }
    const std::optional<AlbumNodeSelection> node = window_.SelectedAlbumNode();
    // A node at depth 1 counts even with no child IDs; at another depth at least one is needed, so
    // depth 0 with an empty list gives false.
    return node && (node->Depth == 1 || !node->ChildIds.empty());
}

QString MprisService::PlaybackStatus() const {
    return Current().playbackStatus;
}
QVariantMap MprisService::Metadata() const {
    return Current().metadata;
}
// Read live rather than from the snapshot, since it moves all the time; Refresh does not announce
// it. A closed device gives 0.
qlonglong MprisService::Position() const {
    return device_.IsOpen() ? Smpte24Microseconds(device_.Position()) : 0;
}
bool MprisService::CanGoNext() const {
    return Current().canGoNext;
}
bool MprisService::CanGoPrevious() const {
    return Current().canGoPrevious;
}
bool MprisService::CanPlay() const {
    return Current().canPlay;
}
bool MprisService::CanPause() const {
    return Current().canPause;
}

double MprisService::Volume() const {
    return device_.Volume();
}

void MprisService::SetVolume(double volume) {
    device_.SetVolume(volume);
    // The refresh reads the volume back from the device, so clients are told what it really took,
    // and nothing if it did not change.
    ScheduleRefresh();
}

// ---- Commands ----

void MprisService::RunCommand(std::function<void()> command) {
    // The queued call belongs to this object, so Qt drops it if the service is destroyed first.
    // The command outlives the D-Bus call, which is why callers capture their arguments by value.
    QMetaObject::invokeMethod(
        this, [this, command = std::move(command)] { window_.RunCommand(command); },
        Qt::QueuedConnection);
}

void MprisService::Play() {
    RunCommand([this] { PlayNow(); });
}

void MprisService::Pause() {
    RunCommand([this] { PauseNow(); });
}

void MprisService::PlayPause() {
    RunCommand([this] {
        // The state is looked at when the command runs, not when the call comes in, so a second
        // PlayPause decides on what the first left. PauseNow and PlayNow are called directly
        // because this already runs as a command.
        if (IsPlaying(window_.Playback().State())) {
            PauseNow();
        } else {
            PlayNow();
        }
    });
}

// Acts only on a paused, idle or stopped player; when something already plays, or in another
// state, Play does nothing.
void MprisService::PlayNow() {
    const PlayState state = window_.Playback().State();
    if (IsPaused(state)) {
        window_.Playback().ResumePaused();
    } else if (state == PlayState::Idle || state == PlayState::Stopped) {
        if (lastMode_ == Mode::Album) {
            window_.PlaySelectedAlbum();
        } else {
            window_.PlaySelectedRecord();
        }
    }
}

// Pausing what is already paused or stopped does nothing, so a repeated Pause cannot start
// playback.
void MprisService::PauseNow() {
    const PlayState state = window_.Playback().State();
    if (state == PlayState::SinglePlaying) {
        window_.PauseRecord();
    } else if (state == PlayState::AlbumPlaying) {
        window_.PauseAlbum();
    }
}

void MprisService::Stop() {
    RunCommand([this] { window_.Stop(); });
}

void MprisService::Next() {
    RunCommand([this] { window_.Next(); });
}

void MprisService::Previous() {
    RunCommand([this] { window_.Previous(); });
}

// Raising touches no command: the window comes to the front with any box open over it.
void MprisService::Raise() {
    QMetaObject::invokeMethod(
        this, [this] { window_.Guard([this] { window_.RaiseWindow(); }); }, Qt::QueuedConnection);
}

void MprisService::Quit() {
    // A close request like the close box's: it saves, and a failed save keeps the window open.
    // While a box or dialog is open the close box cannot be reached either.
    RunCommand([this] { window_.close(); });
}

void MprisService::OpenUri(const QString& uri) {
    const QUrl url(uri);
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        RunCommand([this, path] { window_.OpenFiles({path}); });
    }
}

void MprisService::Seek(qlonglong offset) {
    RunCommand([this, offset] {
        // From microseconds to thousandths of a second, cut towards zero: 2500000 gives 2500,
        // -1500 gives -1, and 999 gives 0.
        window_.Playback().SeekBy(offset / 1000);
        TellSeeked();
    });
}

void MprisService::SetPosition(const QString& track, qlonglong position) {
    RunCommand([this, track, position] {
        const std::int32_t current = window_.Playback().CurrentRecord();
        // Checked when the command runs, so a request for a record that has since been replaced is
        // dropped. The device must be known to be open before its length is asked; a position
        // equal to the length still passes.
        if (current <= 0 || track != TrackPath(current) || position < 0 || !device_.IsOpen() ||
            position > Smpte24Microseconds(device_.Length())) {
            return;
        }
        // Negative positions were turned away above, so the cast to unsigned cannot wrap.
        window_.Playback().SeekTo(static_cast<std::uint64_t>(position / 1000));
        TellSeeked();
    });
}

// Sends the position read back from the device, not the one asked for, and stays silent when
// nothing plays or is paused.
void MprisService::TellSeeked() {
    const PlayState state = window_.Playback().State();
    if (IsPlaying(state) || IsPaused(state)) {
        emit player_->Seeked(Position());
    }
}

// ---- Changes ----

void MprisService::WatchWindow() {
    window_.Playback().OnChanged = [this] {
        // Noted at once rather than in the delayed refresh, by which time the state may have moved
        // on.
        NoteMode();
        ScheduleRefresh();
    };
    // What Play would play, and the current record's title and artist, come from the views.
    const auto refresh = [this] { ScheduleRefresh(); };
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&window_.RecordEntries()),
                                      static_cast<QAbstractItemModel*>(&window_.AlbumNodes())}) {
        connect(model, &QAbstractItemModel::modelReset, this, refresh);
        connect(model, &QAbstractItemModel::rowsInserted, this, refresh);
        connect(model, &QAbstractItemModel::rowsRemoved, this, refresh);
        connect(model, &QAbstractItemModel::dataChanged, this, refresh);
    }
    connect(&window_, &MainWindow::currentEntryChanged, this, refresh);
}

// Other states leave lastMode_ alone, so that Play after a stop returns to the view last played
// from.
void MprisService::NoteMode() {
    const PlayState state = window_.Playback().State();
    if (state == PlayState::AlbumPlaying || state == PlayState::AlbumPaused) {
        lastMode_ = Mode::Album;
    } else if (state == PlayState::SinglePlaying || state == PlayState::SinglePaused) {
        lastMode_ = Mode::Single;
    }
}

// The zero timer fires once control is back in the event loop, and the flag folds what happens
// until then into one: a hundred inserted rows bring one Refresh.
void MprisService::ScheduleRefresh() {
    if (!refreshScheduled_) {
        refreshScheduled_ = true;
        QTimer::singleShot(0, this, [this] { Refresh(); });
    }
}

void MprisService::Refresh() {
    // Cleared first, so that neither the early return below nor a change during Observe keeps a
    // later refresh from being scheduled.
    refreshScheduled_ = false;
    if (window_.Playback().Busy()) {
        return; // the command's end brings another refresh
    }
    const Properties now = Observe();
    QVariantMap changed;
    const auto note = [&changed](const char* name, const QVariant& before, const QVariant& after) {
        if (before != after) {
            changed.insert(QString::fromLatin1(name), after);
        }
    };
    note("PlaybackStatus", reported_.playbackStatus, now.playbackStatus);
    note("Metadata", reported_.metadata, now.metadata);
    note("CanGoNext", reported_.canGoNext, now.canGoNext);
    note("CanGoPrevious", reported_.canGoPrevious, now.canGoPrevious);
    note("CanPlay", reported_.canPlay, now.canPlay);
    note("CanPause", reported_.canPause, now.canPause);
    note("Volume", reported_.volume, now.volume);
    // Stored even without a connection, since Current and the next comparison rely on it.
    reported_ = now;
    if (changed.isEmpty() || !connection_) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The signal's three arguments: the interface whose properties changed, the new values, and
    // the names changed without a value, none here because each value is sent along.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    connection_->send(signal);
}

} // namespace velmo
