// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/midi_port_sequencer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace velmo {

// What an output drives, from a thread of its own: one cycle of the output's clock at a time.
class MidiPortCycles {
public:
    virtual ~MidiPortCycles() = default;
    virtual void RunCycle(std::uint32_t units, MidiPortSequencer::Send send) = 0;
    // Whether anything is waiting to be sent or will be while a play goes on.
    virtual bool Busy() = 0;
};

// The last step of playing through a MIDI port: the system's client and its one output port,
// sending what each cycle hands it at its offset.
class MidiPortOutput {
public:
    virtual ~MidiPortOutput() = default;
    // Reaches the port, connecting again when the connection or the server was lost; raises
    // EMCIDeviceError naming the port when it cannot, without waiting for it.
    virtual void Connect() = 0;
    // The output's clock: units per second.
    virtual std::uint32_t Rate() const = 0;
    // Something waits to be sent (an output that sleeps while nothing does wakes up).
    virtual void Wake() = 0;
};

using MidiPortOutputFactory = std::function<std::unique_ptr<MidiPortOutput>(MidiPortCycles&)>;

} // namespace velmo
