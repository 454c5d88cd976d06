// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-tool: the database and MIDI files from the command line, for people and scripts.
#include "app/checked_output.h"
#include "app/midi_sound_loader.h"
#include "app/tool_command.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    // A reader that stops early (`| head`) ends the output, not the program: the write fails
    // with EPIPE, and the command ends as it would have, with its own status.
    std::signal(SIGPIPE, SIG_IGN);
    velmo::CheckedOutput out(STDOUT_FILENO);
    const int status =
        velmo::RunTool({argv + 1, argv + argc}, out.Stream(), std::cerr,
                       velmo::AfterToolCommand::ProcessEnds, &velmo::MidiSoundCommandsFromModule);
    return out.Finish(status, "velmo-tool", std::cerr);
}
