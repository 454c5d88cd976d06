// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module: rendering and playing need FluidSynth, JACK, ALSA and the many libraries they
// bring, which velmo-tool loads only for the commands that make sound instead of at every start.
#include "app/midi_sound_commands.h"

extern "C" __attribute__((visibility("default"))) const velmo::MidiSoundCommands*
velmo_midi_sound_commands() {
    return &velmo::LinkedMidiSoundCommands();
}
