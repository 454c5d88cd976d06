// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/midi_port_output.h"

#include <string>
#include <vector>

namespace velmo {

// The output to the port the user named (jack:CLIENT:PORT or alsa:CLIENT:PORT). A name of
// neither form gives an output that refuses every connection, saying how to name a port.
MidiPortOutputFactory MidiPortOutputFor(const std::string& port);

// Every port of both systems that takes MIDI, as the user names it, JACK's first; a system
// that is not running adds none.
std::vector<std::string> ListMidiPorts();

} // namespace velmo
