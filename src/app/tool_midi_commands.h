// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/midi_sound_commands.h"

#include <ostream>
#include <string>
#include <vector>

namespace velmo {

// velmo-tool midi ...: args are the words after "midi".
//   info FILE                                   format, tracks, division and length
//   render [--force] [--soundfont SF2] FILE OUT.wav  plays the file offline into a WAVE file
//   play [--port PORT] FILE...                  plays the files in real time
//   ports                                       the MIDI ports play takes
// Options go before or after the file names; --help anywhere prints the command's help.
// Answers the exit status: 0 done, 1 the file could not be read or written, 2 wrong usage.
// Every message on err begins with "velmo-tool: ".
// sound answers the commands that make sound, from this process or the sound module.
int RunMidiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   MidiSoundLoader sound);

} // namespace velmo
