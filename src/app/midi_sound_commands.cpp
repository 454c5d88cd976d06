// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/midi_sound_commands.h"

#include "playback/midi_port_outputs.h"

namespace velmo {

const MidiSoundCommands& LinkedMidiSoundCommands() {
    static const MidiSoundCommands commands{&RenderMidiToWave, &PlayMidiFiles, &ListMidiPorts};
    return commands;
}

} // namespace velmo
