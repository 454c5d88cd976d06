// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/midi_port_output.h"
#include "playback/midi_port_sequencer.h"
#include "playback/notifying_media_device.h"

#include <memory>
#include <mutex>
#include <vector>

namespace velmo {

// The media player over a MIDI port: a hardware sound module, or a synthesizer of its own,
// reached through JACK or the ALSA sequencer. The file's messages go out in real time from the
// output's thread; time is counted in its clock, so positions follow what was sent. A play ends
// when that count reaches the file's length; the notice is posted from the output's thread.
// The port is reached at every Open, so one that went away since is reported then.
class MidiPortDevice final : public NotifyingMediaDevice {
public:
    MidiPortDevice(NoticePoster& poster, const MidiPortOutputFactory& makeOutput);
    ~MidiPortDevice() override;

    MidiPortDevice(const MidiPortDevice&) = delete;
    MidiPortDevice& operator=(const MidiPortDevice&) = delete;

    void Open() override;
    void Close() override;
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
    // With mutex_ held.
    void CloseLocked(NoticeKind kind, Notices& notices);

    double volume_ = 1.0;

    // Guards the sequencer and the pending notice between the user-interface thread and the
    // output's.
    std::mutex mutex_;
    MidiPortSequencer sequencer_;

    Cycles cycles_{*this};
    std::unique_ptr<MidiPortOutput> output_; // last: its thread stops first
};

} // namespace velmo
