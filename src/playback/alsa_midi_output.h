// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/midi_port_output.h"

#include <alsa/asoundlib.h>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmo {

// An ALSA sequencer client "velmo" with one output port, subscribed to the chosen port. A thread
// of its own runs the cycles a little ahead of a sequencer queue and stamps each message with
// its real time on the queue, which sends it then; the clock counts microseconds. The thread
// sleeps while nothing is to be sent.
class AlsaMidiOutput final : public MidiPortOutput {
public:
    // client: by name or number; port: by number or name.
    AlsaMidiOutput(MidiPortCycles& cycles, std::string client, std::string port,
                   std::string shownName);
    ~AlsaMidiOutput() override;

    AlsaMidiOutput(const AlsaMidiOutput&) = delete;
    AlsaMidiOutput& operator=(const AlsaMidiOutput&) = delete;

    void Connect() override;
    std::uint32_t Rate() const override { return 1'000'000; }
    void Wake() override;

private:
    void OpenSequencer();
    [[noreturn]] void Unreachable(const char* reason) const;
    std::uint64_t QueueMicroseconds();
    bool Send(std::uint64_t at, std::span<const std::uint8_t> bytes);
    void Feed();

    MidiPortCycles& cycles_;
    std::string client_;
    std::string port_;
    std::string shownName_;
    snd_seq_t* sequencer_ = nullptr;
    snd_midi_event_t* encoder_ = nullptr;
    int ownPort_ = -1;
    int queue_ = -1;

    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;
    bool quit_ = false;
    std::thread feeder_;
};

// The ALSA sequencer ports that take MIDI from others, as CLIENT:PORT (client by name, port by
// number); none where there is no sequencer.
std::vector<std::string> AlsaMidiInputs();

} // namespace velmo
