// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/midi_port_output.h"

#include <atomic>
#include <jack/jack.h>
#include <string>

namespace velmo {

// A JACK client "velmo" with one MIDI output port, "out", connected to the chosen port. Every
// process cycle of the server hands its period to the cycles, which place each message at its
// frame; the clock is the server's sample rate. The server is never started for it.
class JackMidiOutput final : public MidiPortOutput {
public:
    // port: the destination's full JACK name, CLIENT:PORT; shown as the user named it.
    JackMidiOutput(MidiPortCycles& cycles, std::string port, std::string shownName);
    ~JackMidiOutput() override;

    JackMidiOutput(const JackMidiOutput&) = delete;
    JackMidiOutput& operator=(const JackMidiOutput&) = delete;

    void Connect() override;
    std::uint32_t Rate() const override { return rate_; }
    void Wake() override {}

private:
    static int Process(jack_nframes_t frames, void* data);
    static void ShutDown(void* data);
    void OpenClient();
    void CloseClient();
    [[noreturn]] void Unreachable(const char* reason) const;

    MidiPortCycles& cycles_;
    std::string destination_;
    std::string shownName_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::uint32_t rate_ = 0;
    std::atomic<bool> shutDown_ = false;
};

// The MIDI input ports of the running JACK server by their full names; none without a server.
std::vector<std::string> JackMidiInputs();

} // namespace velmo
