// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/after_tool_command.h"
#include "app/midi_sound_commands.h"

#include <ostream>
#include <string>
#include <vector>

namespace velmo {

// velmo-tool as a whole: args are the words after the program's name. Help and the version go
// to out with status 0; db and midi go to their commands; anything else is wrong usage (2).
// sound answers the midi commands that make sound.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            AfterToolCommand after, MidiSoundLoader sound);

} // namespace velmo
