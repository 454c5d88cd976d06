// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmo::test {

// Where a started program's standard output goes.
enum class Output { Captured, DevFull, ClosedPipe };

struct ProgramOptions {
    Output output = Output::Captured;
    bool ignoreBrokenPipeSignal = false;
    std::vector<std::string> unsetVariables = {};
};

struct ProgramRun {
    int status = -1; // the exit status; -1 when a signal ended the program
    int signal = 0;  // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
};

// Runs the program at path with args and waits for it to end.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const ProgramOptions& options = {});

} // namespace velmo::test
