// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/midi_sound_commands.h"

namespace velmo {

// The sound commands of the sound module, loaded on the first call from beside the executable
// (a build) or from the installed program's library folder. Throws std::runtime_error when the
// module cannot be loaded.
const MidiSoundCommands& MidiSoundCommandsFromModule();

} // namespace velmo
