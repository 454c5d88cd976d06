// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playback_controller.h"

#include "playback/panel_time.h"
#include "playback/time_packing.h"

#include <algorithm>
#include <utility>

namespace velmo {

namespace {

// Turns the window's commands and the device's notices into device commands, play states and moves
// through a queue of record IDs. A command that needs the current play ended sends a notified
// stop, enters Stopping and processes events until OnDeviceNotice or Stop changes the state. Other
// handlers can run during that wait, so selection and queue are read again after it. PlayMidi
// opens and starts the files, and the Send functions count the notices to come so that TakeNotice
// can tell the end of the current play from older notices.
bool IsPlaying(PlayState state) {
    return state == PlayState::AlbumPlaying || state == PlayState::SinglePlaying;
}

// Before seeking back to the previous entry, this much of the current one restarts it instead.
constexpr std::uint32_t kRestartAfterSeconds = 2;

} // namespace

PlaybackController::PlaybackController(MediaDevice& device, PlaybackHost& host,
                                       std::string libraryFolder)
    : device_(device), host_(host), libraryFolder_(std::move(libraryFolder)) {}

PlaybackController::Handling::Handling(PlaybackController& controller) : controller_(controller) {
    ++controller_.busyDepth_;
}

PlaybackController::Handling::~Handling() {
    // Also runs when a handler throws, so the depth stays right. OnChanged must not throw, because
    // an exception leaving a destructor ends the program.
    if (--controller_.busyDepth_ == 0 && controller_.OnChanged) {
        controller_.OnChanged();
    }
}

void PlaybackController::PlayMidi(const TMidiProp& record) {
    const Handling handling(*this);
    ShowOpening(record);
    // Copied before events are processed, since a handler run there can change all three. Callers
    // must therefore set the state, queue and index before they call.
    const PlayState state = playState_;
    const std::optional<std::vector<std::int32_t>> queue = playQueue_;
    const std::int32_t index = queueIndex_;
    // If this play gets number 5 and another one runs during ProcessEvents, the counter stands at
    // 6 afterwards and the difference shows it.
    const std::uint64_t opening = ++playsStarted_;
    // Lets the status bar repaint before the file is opened.
    host_.ProcessEvents();
    if (playsStarted_ != opening) {
        // A play run meanwhile opened its file first. This one replaces it, so the panels, the
        // delete guard, the state and the queue must be this play's again; a released queue
        // stays released.
        ShowOpening(record);
        playState_ = state;
        queueIndex_ = index;
        if (playQueue_) {
            *playQueue_ = queue.value_or(std::vector<std::int32_t>{});
        }
    }
    device_.SetFileName(libraryFolder_ + record.File);
    try {
        device_.Open();
        SetNotify(true);
        device_.SetTimeFormat(TimeFormat::Smpte24);
        SendPlay();
    } catch (...) {
        // Nothing plays, so no notice will come that a later command could wait for.
        playState_ = PlayState::Stopped;
        throw;
    }
    // Reached only after the play command succeeded, so a failed play leaves the length panel
    // blank as ShowOpening set it.
    host_.SetStatusPanel(1, FormatPanelTime(device_.Length()));
}

void PlaybackController::ShowOpening(const TMidiProp& record) {
    host_.SetStatusPanel(0, "");
    host_.SetStatusPanel(1, "");
    host_.SetStatusPanel(2, record.Title);
    // Set before the file is opened, so the delete guard already covers the record while PlayMidi
    // processes events.
    currentRecord_ = record.ID;
}

void PlaybackController::NextQueueIndex() {
    if (!QueueHasEntries()) {
        return;
    }
    const auto count = static_cast<std::int32_t>(playQueue_->size());
    // With three entries, 0 goes to 1 and 2 wraps to 0. An index outside the queue, such as 7 left
    // from a longer album, also goes to 0.
    queueIndex_ = queueIndex_ >= 0 && queueIndex_ < count - 1 ? queueIndex_ + 1 : 0;
}

void PlaybackController::PrevQueueIndex() {
    if (!QueueHasEntries()) {
        return;
    }
    const auto count = static_cast<std::int32_t>(playQueue_->size());
    // With three entries, 2 goes to 1 and 0 wraps to 2. An index outside the queue goes to the
    // last entry.
    queueIndex_ = queueIndex_ > 0 && queueIndex_ < count ? queueIndex_ - 1 : count - 1;
}

bool PlaybackController::CanDeleteMidi(std::int32_t id) {
    const bool inQueue =
        playQueue_ && std::find(playQueue_->begin(), playQueue_->end(), id) != playQueue_->end();
    // Stop empties the queue but keeps currentRecord_, so the record played last stays guarded
    // until another play replaces it.
    if (id == currentRecord_ || inQueue) {
        host_.ShowMessage(kRecordInUseMessage);
        return false;
    }
    return true;
}

void PlaybackController::PlaySelectedRecord() {
    const Handling handling(*this);
    // Checked before anything is stopped, so the command without a selection leaves the current
    // play alone.
    if (!host_.SelectedRecordId()) {
        return;
    }
    WaitWhileStopping();
    if (IsPlaying(playState_)) {
        StopAndWait();
    }
    // A paused single play goes on with its own record, even if another one is selected now.
    if (playState_ == PlayState::SinglePaused) {
        Resume(PlayState::SinglePlaying);
        return;
    }
    // The selection is read again: it may have changed while events were processed.
    const auto id = host_.SelectedRecordId();
    if (!id) {
        return;
    }
    const TMidiProp record = ReadRecord(*id);
    // The record is read first, so a read that throws does not leave a playing state behind. The
    // state must be set before PlayMidi, which saves it and may restore it.
    playState_ = PlayState::SinglePlaying;
    PlayMidi(record);
    if (playQueue_) {
        playQueue_->clear();
    }
}

void PlaybackController::PlaySelectedAlbum() {
    const Handling handling(*this);
    if (!host_.SelectedAlbumNode()) {
        return;
    }
    WaitWhileStopping();
    if (IsPlaying(playState_)) {
        StopAndWait();
    }
    if (playState_ == PlayState::AlbumPaused) {
        Resume(PlayState::AlbumPlaying);
        return;
    }
    const auto node = host_.SelectedAlbumNode();
    if (!node) {
        return;
    }
    const std::vector<std::int32_t>* album = nullptr;
    int start = 0;
    // An entry plays its whole album starting at itself: the third of five gives start 2 and the
    // order 2, 3, 4, 0, 1. An album node starts with its first child.
    if (node->Depth == 1) {
        album = &node->ParentChildIds;
        start = node->IndexAmongSiblings;
    } else if (!node->ChildIds.empty()) {
        album = &node->ChildIds;
    } else {
        return; // an album without entries
    }
    if (start < 0 || start >= static_cast<int>(album->size())) {
        return;
    }
    queueIndex_ = start;
    const TMidiProp record = ReadRecord((*album)[start]);
    playState_ = PlayState::AlbumPlaying;
    // A copy, because album points into node, which lives only as long as this call.
    playQueue_ = *album;
    PlayMidi(record);
}

void PlaybackController::PauseRecord() {
    const Handling handling(*this);
    Pause(PlayState::SinglePlaying, PlayState::SinglePaused);
}

void PlaybackController::PauseAlbum() {
    const Handling handling(*this);
    Pause(PlayState::AlbumPlaying, PlayState::AlbumPaused);
}

void PlaybackController::Stop() {
    const Handling handling(*this);
    if (playState_ != PlayState::Idle) {
        // Without notification the stop and seek add nothing to the pending count. The state
        // becomes Stopped right here, which also ends a WaitWhileStopping further up the call
        // stack.
        SetNotify(false);
        SendStop();
        SendSeekToStart();
        playState_ = PlayState::Stopped;
    }
    if (playQueue_) {
        playQueue_->clear();
    }
}

void PlaybackController::Previous() {
    const Handling handling(*this);
    if (playState_ != PlayState::AlbumPlaying) {
        return;
    }
    if (SmpteSeconds(device_.Position()) >= kRestartAfterSeconds) {
        // SendStop uses up the armed flag, so the seek after it is not notified and only the stop
        // adds to the pending notices.
        SetNotify(true);
        playState_ = PlayState::Stopping;
        try {
            SendStop();
            SendSeekToStart();
        } catch (...) {
            playState_ = PlayState::Stopped;
            throw;
        }
        WaitWhileStopping();
        playState_ = PlayState::AlbumPlaying;
        SendPlay();
        return;
    }
    if (!QueueHasEntries()) {
        return;
    }
    StopAndWait();
    // A stop or a single play during the wait may have emptied the queue.
    if (!QueueHasEntries()) {
        return;
    }
    playState_ = PlayState::AlbumPlaying;
    PrevQueueIndex();
    PlayQueueEntry();
}

void PlaybackController::Next() {
    const Handling handling(*this);
    // An empty queue is ruled out before the stop, so the current play is not ended with no entry
    // to follow it.
    if (playState_ != PlayState::AlbumPlaying || !QueueHasEntries()) {
        return;
    }
    StopAndWait();
    if (!QueueHasEntries()) {
        return;
    }
    playState_ = PlayState::AlbumPlaying;
    // The index moves only after the wait, so it starts from whatever queue and index are in place
    // by then.
    NextQueueIndex();
    PlayQueueEntry();
}

void PlaybackController::ShowElapsedTime() {
    // Without an open file (one that failed to open) the elapsed time stays blank.
    if (playState_ == PlayState::Idle || !device_.IsOpen()) {
        return;
    }
    host_.SetStatusPanel(0, FormatPanelTime(device_.Position()));
}

void PlaybackController::OnDeviceNotice(NoticeKind kind) {
    const Handling handling(*this);
    // Taken before the state is looked at, since a notice must be counted off in every state,
    // paused and stopped included.
    const bool currentPlayEnded = TakeNotice(kind);
    switch (playState_) {
    case PlayState::Stopping:
        // Any kind of notice ends the wait, even that of the play being stopped. The stop's own
        // notice may then still be pending, which TakeNotice allows for.
        playState_ = PlayState::Stopped;
        break;
    case PlayState::SinglePlaying:
        if (currentPlayEnded) {
            SendPlay(); // the device stands at the end and rewinds first
        }
        break;
    case PlayState::AlbumPlaying:
        if (currentPlayEnded) {
            if (!QueueHasEntries()) {
                playState_ = PlayState::Stopped; // the queue was emptied or released meanwhile
                break;
            }
            // With one entry the index stays 0, so the same record is opened and played again.
            NextQueueIndex();
            PlayQueueEntry();
        }
        break;
    default:
        break;
    }
}

void PlaybackController::ResumePaused() {
    const Handling handling(*this);
    if (playState_ == PlayState::SinglePaused) {
        Resume(PlayState::SinglePlaying);
    } else if (playState_ == PlayState::AlbumPaused) {
        Resume(PlayState::AlbumPlaying);
    }
}

void PlaybackController::SeekTo(std::uint64_t milliseconds) {
    const Handling handling(*this);
    const bool playingOrPaused =
        playState_ == PlayState::SinglePlaying || playState_ == PlayState::AlbumPlaying ||
        playState_ == PlayState::SinglePaused || playState_ == PlayState::AlbumPaused;
    if (!playingOrPaused || !device_.IsOpen()) {
        return;
    }
    // Sent without touching the pending count, so the notice of the running play is still
    // recognised as its end.
    device_.Seek(milliseconds);
    ShowElapsedTime();
}

void PlaybackController::SeekBy(std::int64_t milliseconds) {
    const auto position = static_cast<std::int64_t>(PositionMilliseconds());
    // Signed arithmetic keeps a move past the start from wrapping to a huge time: 3000 with -5000
    // gives -2000, which becomes 0.
    SeekTo(static_cast<std::uint64_t>(std::max<std::int64_t>(0, position + milliseconds)));
}

std::uint64_t PlaybackController::PositionMilliseconds() {
    return device_.IsOpen()
               ? static_cast<std::uint64_t>(Smpte24Microseconds(device_.Position()) / 1000)
               : 0;
}

void PlaybackController::ReleaseQueue() {
    const Handling handling(*this);
    // Removes the queue itself, where Stop only empties it. An album play still running becomes
    // Stopped at its next end.
    playQueue_.reset();
}

TMidiProp PlaybackController::ReadRecord(std::int32_t id) {
    TMidiProp record;
    host_.ReadMidiData(id, record);
    // ReadMidiData sets the ID to -1. The real one is put back because ShowOpening stores it for
    // the delete guard.
    record.ID = id;
    return record;
}

void PlaybackController::StopAndWait() {
    if (!device_.IsOpen()) {
        // This command runs inside a play whose file is not open yet: nothing to stop, and no
        // notice would come.
        playState_ = PlayState::Stopped;
        return;
    }
    SetNotify(true);
    // Set before the stop is sent, so that its notice finds the state it has to end.
    playState_ = PlayState::Stopping;
    try {
        SendStop();
    } catch (...) {
        playState_ = PlayState::Stopped; // no notice will come
        throw;
    }
    WaitWhileStopping();
}

// Ends when the stop's notice comes or a stop is pressed meanwhile.
void PlaybackController::WaitWhileStopping() {
    // One round may handle unrelated events, so the state is tested again after each.
    while (playState_ == PlayState::Stopping) {
        host_.WaitForEvents();
    }
}

void PlaybackController::Pause(PlayState playing, PlayState paused) {
    if (playState_ != playing) {
        return;
    }
    SetNotify(false);
    SendPause();
    // Changed last, so a pause that throws leaves the playing state. Resume keeps the same order.
    playState_ = paused;
}

void PlaybackController::Resume(PlayState playing) {
    SetNotify(true);
    SendPlay();
    playState_ = playing;
}

bool PlaybackController::QueueHasEntries() const {
    return playQueue_ && !playQueue_->empty();
}

void PlaybackController::PlayQueueEntry() {
    // The queue must have entries and the index must lie within it. Callers test QueueHasEntries
    // and then move the index, which brings it into range. The record is a copy, so PlayMidi does
    // not depend on the queue staying unchanged.
    PlayMidi(ReadRecord((*playQueue_)[static_cast<std::size_t>(queueIndex_)]));
}

void PlaybackController::SetNotify(bool notify) {
    device_.SetNotify(notify);
    notifyArmed_ = notify;
}

void PlaybackController::SendPlay() {
    notifyArmed_ = false;
    device_.Play();
    CountNotifiedCommand(true, true); // a play notifies with or without the flag
}

void PlaybackController::SendStop() {
    // The flag serves one command and is cleared even if that command throws. Counting comes after
    // the call, so a failed command leaves no notice to wait for.
    const bool notified = std::exchange(notifyArmed_, false);
    device_.Stop();
    CountNotifiedCommand(notified, false);
}

void PlaybackController::SendPause() {
    const bool notified = std::exchange(notifyArmed_, false);
    device_.Pause();
    CountNotifiedCommand(notified, false);
}

void PlaybackController::SendSeekToStart() {
    const bool notified = std::exchange(notifyArmed_, false);
    device_.SeekToStart();
    CountNotifiedCommand(notified, false);
}

void PlaybackController::CountNotifiedCommand(bool notified, bool isPlay) {
    if (notified) {
        ++pendingNotices_;
        lastNotifiedIsPlay_ = isPlay;
    }
}

// Answers whether this notice tells that the play sent last reached its end.
bool PlaybackController::TakeNotice(NoticeKind kind) {
    if (pendingNotices_ == 0) {
        return false; // nothing notified is outstanding
    }
    --pendingNotices_;
    // A play followed by a notified stop leaves two pending. The play's notice makes it one, and a
    // new play makes it two again. The old stop's successful notice then leaves one and is not
    // taken for an end. Only the new play's own notice reaches zero.
    return kind == NoticeKind::Successful && pendingNotices_ == 0 && lastNotifiedIsPlay_;
}

} // namespace velmo
