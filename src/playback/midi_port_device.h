// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"
#include "playback/midi_port_output.h"
#include "playback/midi_port_sequencer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace velmo {

// The media player over a MIDI port: a hardware sound module, or a synthesizer of its own,
// reached through JACK or the ALSA sequencer. The file's messages go out in real time from the
// output's thread; time is counted in its clock, so positions follow what was sent. A play ends
// when that count reaches the file's length; the notice is posted from the output's thread.
// The port is reached at every Open, so one that went away since is reported then.
class MidiPortDevice final : public MediaDevice {
public:
    MidiPortDevice(NoticePoster& poster, const MidiPortOutputFactory& makeOutput);
    ~MidiPortDevice() override;

    MidiPortDevice(const MidiPortDevice&) = delete;
    MidiPortDevice& operator=(const MidiPortDevice&) = delete;

    void SetFileName(const std::string& path) override { fileName_ = path; }
    const std::string& FileName() const override { return fileName_; }

    void Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }

    void SetNotify(bool notify) override { notify_ = notify; }
    void SetTimeFormat(TimeFormat format) override { timeFormat_ = format; }

    void Play() override;
    void Stop() override;
    void Pause() override;
    void SeekToStart() override;
    void Seek(std::uint64_t milliseconds) override;

    PackedTime Length() override;
    PackedTime Position() override;

    void SetVolume(double volume) override;
    double Volume() const override { return volume_; }

    std::uint64_t PositionMilliseconds();
    bool IsPlaying();

private:
    using Notices = std::vector<NoticeKind>;

    // What the output's thread calls.
    class Cycles final : public MidiPortCycles {
    public:
        explicit Cycles(MidiPortDevice& device) : device_(device) {}
        void RunCycle(std::uint32_t units, MidiPortSequencer::Send send) override;
        bool Busy() override;

    private:
        MidiPortDevice& device_;
        std::uint64_t missed_ = 0; // units of cycles that found the device busy
    };

    enum class Halt { Stop, Pause, Rewind };
    void HaltPlay(Halt halt);
    void RequireOpen() const;
    bool TakeNotify();
    // With mutex_ held.
    void EndPendingPlayLocked(NoticeKind kind, Notices& notices);
    void CloseLocked(NoticeKind kind, Notices& notices);
    void Post(const Notices& notices);

    NoticePoster& poster_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

    std::string fileName_;
    bool open_ = false;
    bool notify_ = false;
    bool paused_ = false;
    TimeFormat timeFormat_ = TimeFormat::Milliseconds;
    double volume_ = 1.0;

    // Guards the sequencer and the pending notice between the user-interface thread and the
    // output's.
    std::mutex mutex_;
    MidiPortSequencer sequencer_;
    bool playNoticePending_ = false;

    Cycles cycles_{*this};
    std::unique_ptr<MidiPortOutput> output_; // last: its thread stops first
};

} // namespace velmo
