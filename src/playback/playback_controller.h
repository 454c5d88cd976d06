// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_prop.h"
#include "playback/media_device.h"
#include "playback/play_state.h"
#include "playback/playback_host.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

inline constexpr const char* kRecordInUseMessage = "このファイルは現在、削除できません。";

// Single play (one record, repeating) and album play (the entries of one album in turn, from the
// first again after the last) on the media device, with pause, stop, previous, next, the elapsed
// time and the delete guard. The main window owns one and binds its handlers; it also binds the
// device's OnNotify to OnDeviceNotice. Every handler may raise EMCIDeviceError, which the
// window shows.
//
// The waits for a stop's notice process events through the host, so handlers (these included)
// run inside other handlers. Only the notice that the current play reached its end repeats a
// record or advances the queue; notices of superseded, aborted or earlier commands do not.
class PlaybackController {
public:
    // libraryFolder ends with a separator; a record's file is opened as libraryFolder + File.
    PlaybackController(MediaDevice& device, PlaybackHost& host, std::string libraryFolder);

    PlayState State() const { return playState_; }
    // The record IDs of the album being played, in tree order; nothing before the first album
    // play and after ReleaseQueue.
    const std::optional<std::vector<std::int32_t>>& PlayQueue() const { return playQueue_; }
    std::int32_t QueueIndex() const { return queueIndex_; }
    // The record whose file was last given to the device; 0 (no record) until the first play.
    std::int32_t CurrentRecord() const { return currentRecord_; }

    // Opens and plays the record's file and fills status panels 0-2. Leaves the play state to the
    // caller, except that a file that cannot be opened or played leaves it Stopped. A play started
    // while this one processes events is replaced by this one, with the state and queue this one
    // was called with.
    void PlayMidi(const TMidiProp& record);
    // Move the queue index forward or back through the play queue, wrapping around.
    void NextQueueIndex();
    void PrevQueueIndex();
    // The delete guard: false, after showing kRecordInUseMessage, while the record is the current
    // record or stands in the play queue.
    bool CanDeleteMidi(std::int32_t id);

    // Plays the record list's selected record, or resumes single play.
    void PlaySelectedRecord();
    // Plays the selected album or album entry, or resumes album play.
    void PlaySelectedAlbum();
    void PauseRecord();
    void PauseAlbum();
    void Stop();
    // Goes to the previous entry, or plays the same entry again from its start.
    void Previous();
    void Next();
    void ShowElapsedTime();
    void OnDeviceNotice(NoticeKind kind);

    // Resumes a paused play of either kind, whatever the views have selected; does nothing
    // otherwise. For outside controls, which see no selection.
    void ResumePaused();

    // Move the record that plays or is paused to a time from its start, or by a time from where
    // it is (back when negative), within the file, and show the elapsed time at once. A play
    // goes on from there; a move to the end ends it as its end would. Nothing happens while
    // nothing plays or is paused.
    void SeekTo(std::uint64_t milliseconds);
    void SeekBy(std::int64_t milliseconds);
    // Where the open file stands, in milliseconds (0 without one).
    std::uint64_t PositionMilliseconds();

    // The window's close request frees the play queue; nothing uses it afterwards, and an album
    // play started later creates a new one.
    void ReleaseQueue();

    // Called when a command or notice has been handled and may have changed the state, the queue
    // or the current record. While one is being handled (Busy), with events processed in its
    // waits, what is seen of those may be a step on the way.
    std::function<void()> OnChanged;
    bool Busy() const { return busyDepth_ > 0; }

private:
    // Marks a command or notice as being handled, and tells OnChanged when the outermost ends.
    class Handling {
    public:
        explicit Handling(PlaybackController& controller);
        ~Handling();
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;

    private:
        PlaybackController& controller_;
    };

    void ShowOpening(const TMidiProp& record);
    TMidiProp ReadRecord(std::int32_t id);
    void StopAndWait();
    void WaitWhileStopping();
    void Pause(PlayState playing, PlayState paused);
    void Resume(PlayState playing);
    bool QueueHasEntries() const;
    void PlayQueueEntry();

    // Device commands that keep count of the notices still to come.
    void SetNotify(bool notify);
    void SendPlay();
    void SendStop();
    void SendPause();
    void SendSeekToStart();
    void CountNotifiedCommand(bool notified, bool isPlay);
    bool TakeNotice(NoticeKind kind);

    MediaDevice& device_;
    PlaybackHost& host_;
    std::string libraryFolder_;

    PlayState playState_ = PlayState::Idle;
    std::optional<std::vector<std::int32_t>> playQueue_;
    std::int32_t queueIndex_ = 0;
    std::int32_t currentRecord_ = 0;
    int busyDepth_ = 0;
    // Counts the calls of PlayMidi, so that one can tell that another ran inside it.
    std::uint64_t playsStarted_ = 0;

    // Every notified command brings exactly one notice. Only when the last one sent was a play
    // and its notice is the last to come is a successful notice the end of the current play.
    bool notifyArmed_ = false;
    int pendingNotices_ = 0;
    bool lastNotifiedIsPlay_ = false;
};

} // namespace velmo
