// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_port_device.h"

#include "playback/playback_messages.h"
#include "playback/time_packing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace velmo {

namespace {

// How long the end of the device waits for the release of the notes to go out: a few of the
// output's cycles, never long enough to hold the window up when the port went away.
constexpr auto kReleaseWait = std::chrono::milliseconds(300);

} // namespace

MidiPortDevice::MidiPortDevice(NoticePoster& poster, const MidiPortOutputFactory& makeOutput)
    : NotifyingMediaDevice(poster), output_(makeOutput(cycles_)) {}

MidiPortDevice::~MidiPortDevice() {
    {
        std::lock_guard lock(mutex_);
        sequencer_.Halt(true);
    }
    output_->Wake();
    // No note is left sounding on the module.
    const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
    while (cycles_.Busy() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    StopNotices();
    output_.reset(); // no cycle runs after this
}

void MidiPortDevice::Cycles::RunCycle(std::uint32_t units, MidiPortSequencer::Send send) {
    Notices notices;
    {
        // The output's thread may be the server's real-time one: it never waits for the
        // window's. A cycle missed so is made up in the next, which keeps the time.
        std::unique_lock lock(device_.mutex_, std::try_to_lock);
        if (!lock) {
            missed_ += units;
            return;
        }
        if (device_.sequencer_.Cycle(std::exchange(missed_, 0), units, send)) {
            device_.EndPendingPlayLocked(NoticeKind::Successful, notices);
        }
    }
    device_.Post(notices);
}

bool MidiPortDevice::Cycles::Busy() {
    std::lock_guard lock(device_.mutex_);
    return device_.sequencer_.Busy();
}

void MidiPortDevice::CloseLocked(NoticeKind kind, Notices& notices) {
    EndPendingPlayLocked(kind, notices);
    sequencer_.Unload();
    open_ = false;
}

void MidiPortDevice::Open() {
    Notices notices;
    if (open_) {
        std::lock_guard lock(mutex_);
        CloseLocked(NoticeKind::Superseded, notices);
    }
    output_->Wake();
    Post(notices);
    paused_ = false;
    SmfFile file = ReadFileToOpen(DamageNotes::kKeptByDefault);
    output_->Connect();
    MidiEventList events(file);
    std::lock_guard lock(mutex_);
    sequencer_.Load(std::move(file), std::move(events), output_->Rate());
    open_ = true;
}

void MidiPortDevice::Close() {
    if (!open_) {
        return;
    }
    Notices notices;
    {
        std::lock_guard lock(mutex_);
        CloseLocked(NoticeKind::Aborted, notices);
    }
    paused_ = false;
    output_->Wake();
    Post(notices);
}

void MidiPortDevice::Play() {
    RequireOpen();
    TakeNotify(); // a play always notifies
    Notices notices;
    {
        std::lock_guard lock(mutex_);
        EndPendingPlayLocked(NoticeKind::Superseded, notices);
        sequencer_.Start();
        playNoticePending_ = true;
    }
    paused_ = false;
    output_->Wake();
    Post(notices);
}

void MidiPortDevice::Stop() {
    RequireOpen();
    HaltPlay(Halt::Stop);
}

void MidiPortDevice::Pause() {
    RequireOpen();
    if (paused_) {
        Play(); // pausing a paused device resumes it
        return;
    }
    HaltPlay(Halt::Pause);
}

void MidiPortDevice::SeekToStart() {
    RequireOpen();
    HaltPlay(Halt::Rewind);
}

void MidiPortDevice::Seek(std::uint64_t milliseconds) {
    RequireOpen();
    {
        std::lock_guard lock(mutex_);
        sequencer_.Seek(milliseconds * 1000);
    }
    output_->Wake();
}

void MidiPortDevice::HaltPlay(Halt halt) {
    const bool notify = TakeNotify();
    Notices notices;
    bool wasPlaying = false;
    {
        std::lock_guard lock(mutex_);
        wasPlaying = sequencer_.Playing();
        EndPendingPlayLocked(NoticeKind::Superseded, notices);
        sequencer_.Halt(halt == Halt::Rewind);
    }
    paused_ = halt == Halt::Pause && wasPlaying;
    if (notify) {
        notices.push_back(NoticeKind::Successful);
    }
    output_->Wake();
    Post(notices);
}

PackedTime MidiPortDevice::Length() {
    RequireOpen();
    std::lock_guard lock(mutex_);
    return PackTime(sequencer_.LengthMicroseconds() / 1000, timeFormat_);
}

PackedTime MidiPortDevice::Position() {
    return PackTime(PositionMilliseconds(), timeFormat_);
}

std::uint64_t MidiPortDevice::PositionMilliseconds() {
    if (!open_) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    return sequencer_.PositionMicroseconds() / 1000;
}

bool MidiPortDevice::IsPlaying() {
    std::lock_guard lock(mutex_);
    return sequencer_.Playing();
}

void MidiPortDevice::SetVolume(double volume) {
    if (std::isnan(volume)) {
        return;
    }
    volume_ = std::clamp(volume, 0.0, 1.0);
    {
        std::lock_guard lock(mutex_);
        sequencer_.SetVolume(volume_);
    }
    output_->Wake();
}

} // namespace velmo
