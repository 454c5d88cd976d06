// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmo {

// What velmo's arguments ask for. They are read before any Qt object exists, so that --help,
// --version and a missing display are answered without a window system; Qt's own options
// (-platform, -style, ...) are left for QApplication.
struct CommandLine {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, WrongUsage };
    Action action = Action::OpenWindow;
    std::string problem;         // WrongUsage: what was wrong, in one line
    bool platformChosen = false; // -platform or -display: Qt is told where to show the window
    std::optional<std::string> midiPort; // --midi-port PORT
    std::vector<std::string> files;      // the arguments that are no option
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The MIDI port to play through: --midi-port's, else VELMO_MIDI_PORT's; empty for the built-in
// synthesizer.
std::string ChosenMidiPort(const CommandLine& commandLine);

// The variables that tell Qt where a window can be shown; unset ones are nullopt.
struct DisplayEnvironment {
    std::optional<std::string> display;
    std::optional<std::string> waylandDisplay;
    std::optional<std::string> qpaPlatform;
};

DisplayEnvironment CurrentDisplayEnvironment();

// Whether Qt has a window system to connect to, or was told which platform to use.
bool HasGraphicalSession(const CommandLine& commandLine, const DisplayEnvironment& environment);

// Answers what needs no window: help and version on out (status 0), wrong usage on err
// (status 2), a missing graphical session on err (status 1). nullopt: open the window.
std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine,
                                       const DisplayEnvironment& environment, std::ostream& out,
                                       std::ostream& err);

} // namespace velmo
