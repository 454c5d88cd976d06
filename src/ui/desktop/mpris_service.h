// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/play_state.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace velmo {

class MainWindow;
class MediaDevice;
class MprisPlayerAdaptor;

// The window as a media player on the session bus (MPRIS 2), so that media keys and the
// desktop's player controls reach the play bar's own commands. Commands that come over the bus
// run as queued events, each guarded like a button's, so a call returns at once and an error
// shows in the error box. Every change of what the player properties say is sent as one
// PropertiesChanged signal, once the events that made it have been handled.
class MprisService : public QObject {
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.velmo";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    MprisService(MainWindow& window, MediaDevice& device, QObject* parent = nullptr);
    ~MprisService() override;

    // Puts the player on the bus under kServiceName, or kServiceName ".instance<pid>" when
    // another Velmo has that; false, quietly, without a bus.
    bool Register(QDBusConnection connection);
    const QString& ServiceName() const { return serviceName_; }

    // What the player properties say; while the play logic is inside a command (waiting for a
    // stop, say) they keep what they said before it.
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    // The device's volume, 0.0 to 1.0; set from the bus for this session, and kept within
    // that range.
    double Volume() const;
    void SetVolume(double volume);

    // Play resumes what is paused, and otherwise plays the selection of the view that was
    // played from last (the record list before anything was played).
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Raise();
    void Quit();
    void OpenUri(const QString& uri);
    // Move the record that plays or is paused, in microseconds: by offset, or to position when
    // track names that record and position lies within it (else nothing happens, as MPRIS
    // asks). The move is told with the Seeked signal.
    void Seek(qlonglong offset);
    void SetPosition(const QString& track, qlonglong position);

private:
    struct Properties {
        QString playbackStatus;
        QVariantMap metadata;
        bool canGoNext = false;
        bool canGoPrevious = false;
        bool canPlay = false;
        bool canPause = false;
        double volume = 1.0;
    };
    enum class Mode { Single, Album };

    Properties Current() const;
    Properties Observe() const;
    bool CanPlayFromSelection() const;
    void PlayNow();
    void PauseNow();
    // Runs a player command once the D-Bus call has been answered, unless a box or dialog is
    // open, which keeps it from the window as it keeps the play bar's buttons.
    void RunCommand(std::function<void()> command);
    void WatchWindow();
    void NoteMode();
    void ScheduleRefresh();
    void Refresh();
    void TellSeeked();

    MainWindow& window_;
    MediaDevice& device_;
    MprisPlayerAdaptor* player_; // owned by this object, as Qt's adaptors are
    std::optional<QDBusConnection> connection_;
    QString serviceName_;
    Properties reported_;
    Mode lastMode_ = Mode::Single;
    bool refreshScheduled_ = false;
};

} // namespace velmo
