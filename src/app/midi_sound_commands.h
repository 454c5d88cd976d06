// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/midi_wave_render.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace velmo {

// What "velmo-tool midi play" plays once its words are checked.
struct MidiPlayRequest {
    std::vector<std::string> files;
    // jack:CLIENT:PORT or alsa:CLIENT:PORT; empty: the built-in synthesizer and the sound server.
    std::string port;
    // Where the built-in synthesizer's SoundFont is looked for first.
    std::filesystem::path dataFolder;
    // out is a terminal: how far the play has come is shown on one line rewritten.
    bool terminal = false;
};

// Plays the files one after the other in real time, saying on out which one plays and how far
// it has come (on one line of a terminal, else a line a second). SIGINT, SIGTERM and SIGHUP stop
// it with every note released, then end the process as the signal would. A file that cannot be
// read is reported on err and passed over (status 1 at the end); a device that cannot play
// (a port that cannot be reached) ends it with status 1.
int PlayMidiFiles(const MidiPlayRequest& request, std::ostream& out, std::ostream& err);

// The commands that make sound, which need the synthesizer's and the MIDI systems' libraries:
// velmo-tool takes them from the sound module, so that its other commands start without those.
struct MidiSoundCommands {
    int (*render)(const MidiRenderRequest& request, std::ostream& out, std::ostream* progress);
    int (*play)(const MidiPlayRequest& request, std::ostream& out, std::ostream& err);
    // The MIDI ports that can be played through, as --port takes them.
    std::vector<std::string> (*ports)();
};

// Answers the commands, loading what they need on the first call.
using MidiSoundLoader = const MidiSoundCommands& (*)();

// The commands, in this process.
const MidiSoundCommands& LinkedMidiSoundCommands();

// The name under which the sound module answers LinkedMidiSoundCommands.
inline constexpr const char* kMidiSoundSymbol = "velmo_midi_sound_commands";

} // namespace velmo
