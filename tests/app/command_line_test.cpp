// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmo {
namespace {

using Action = CommandLine::Action;

// Checks how arguments become a CommandLine, and what two functions then make of it:
// ChosenMidiPort picks the MIDI port and HasGraphicalSession tells whether a window can open. Each
// test walks a table of cases and names the failing one by its arguments or environment. The port
// test changes a real environment variable and clears it at the end; the session test passes its
// environment in as values.
TEST(CommandLineTest, ReadsVelmosOptionsAndLeavesQtsToQt) {
    // Help and version settle the action at once: "-h --version" prints help, and "--version
    // --frob" prints the version although "--frob" alone is wrong usage. After "--" even "--help"
    // is a file name, and a lone "-" is one anywhere.
    const struct {
        std::vector<std::string> args;
        Action action;
        bool platformChosen;
        std::vector<std::string> files;
    } cases[] = {
        {{}, Action::OpenWindow, false, {}},
        {{"--help"}, Action::PrintHelp, false, {}},
        {{"-h", "--version"}, Action::PrintHelp, false, {}},
        {{"--version", "--frob"}, Action::PrintVersion, false, {}},
        {{"--frob"}, Action::WrongUsage, false, {}},
        {{"-x"}, Action::WrongUsage, false, {}},
        {{"-reverse=1"}, Action::WrongUsage, false, {}},
        {{"-style"}, Action::WrongUsage, false, {}},
        {{"-platform", "offscreen"}, Action::OpenWindow, true, {}},
        {{"--platform", "xcb"}, Action::OpenWindow, true, {}},
        // Qt reads these only with the value apart and would go on without a platform.
        {{"--platform=xcb"}, Action::WrongUsage, false, {}},
        {{"-display=:1"}, Action::WrongUsage, false, {}},
        {{"-stylesheet=a.qss", "-qmljsdebugger=port:1234"}, Action::OpenWindow, false, {}},
        {{"-display", ":1", "-style=fusion", "-reverse"}, Action::OpenWindow, true, {}},
        {{"-style", "fusion", "a.mid"}, Action::OpenWindow, false, {"a.mid"}},
        {{"a.mid", "-", "--", "--help", "-b.mid"},
         Action::OpenWindow,
         false,
         {"a.mid", "-", "--help", "-b.mid"}},
    };
    for (const auto& c : cases) {
        const CommandLine commandLine = ParseCommandLine(c.args);
        const std::string context = ::testing::PrintToString(c.args);
        EXPECT_EQ(commandLine.action, c.action) << context;
        // Ties the two fields together: a problem text is there exactly when the usage is wrong.
        EXPECT_EQ(commandLine.action == Action::WrongUsage, !commandLine.problem.empty())
            << context;
        // The other actions open no window, so the platform and files of their rows are fillers
        // that are not compared.
        if (c.action == Action::OpenWindow) {
            EXPECT_EQ(commandLine.platformChosen, c.platformChosen) << context;
            EXPECT_EQ(commandLine.files, c.files) << context;
        }
    }
}

// The option wins whenever it is given, even with an empty value: "--midi-port=" yields an empty
// port although the variable says "jack:synth:in". The variable counts only when the option is
// absent.
TEST(CommandLineTest, TheMidiPortIsTheOptionsElseTheEnvironments) {
    const struct {
        std::vector<std::string> args;
        const char* variable; // VELMO_MIDI_PORT, nullptr: unset
        Action action;
        std::string port;
        std::vector<std::string> files;
    } cases[] = {
        {{"--midi-port", "jack:synth:in", "a.mid"},
         nullptr,
         Action::OpenWindow,
         "jack:synth:in",
         {"a.mid"}},
        {{"a.mid", "--midi-port=alsa:20:0"},
         "jack:synth:in",
         Action::OpenWindow,
         "alsa:20:0",
         {"a.mid"}},
        {{"a.mid"}, "jack:synth:in", Action::OpenWindow, "jack:synth:in", {"a.mid"}},
        {{"--midi-port="}, "jack:synth:in", Action::OpenWindow, "", {}}, // the synthesizer
        {{"a.mid"}, nullptr, Action::OpenWindow, "", {"a.mid"}},
        {{"--midi-port"}, nullptr, Action::WrongUsage, "", {}},
    };
    for (const auto& c : cases) {
        // Set or cleared for each case, so that neither the caller's environment nor the case
        // before leaks in.
        if (c.variable != nullptr) {
            ::setenv("VELMO_MIDI_PORT", c.variable, 1);
        } else {
            ::unsetenv("VELMO_MIDI_PORT");
        }
        const CommandLine commandLine = ParseCommandLine(c.args);
        const std::string context = ::testing::PrintToString(c.args);
        EXPECT_EQ(commandLine.action, c.action) << context;
        if (c.action == Action::OpenWindow) {
            // Asked while the variable still has this case's value, so the check holds whether
            // parsing or this call reads it.
            EXPECT_EQ(ChosenMidiPort(commandLine), c.port) << context;
            EXPECT_EQ(commandLine.files, c.files) << context;
        }
    }
    ::unsetenv("VELMO_MIDI_PORT");
}

TEST(CommandLineTest, AGraphicalSessionIsADisplayOrAChosenPlatform) {
    // A variable that is not set and one set to the empty text are different values here, but both
    // must count as no display.
    const std::optional<std::string> unset;
    const struct {
        DisplayEnvironment environment;
        bool platformChosen;
        bool expected;
    } cases[] = {
        {{unset, unset, unset}, false, false},      {{"", "", ""}, false, false},
        {{":0", unset, unset}, false, true},        {{unset, "wayland-0", unset}, false, true},
        {{unset, unset, "offscreen"}, false, true}, {{unset, unset, unset}, true, true},
    };
    for (const auto& c : cases) {
        CommandLine commandLine;
        // The rest of the object keeps its defaults, so the answer rests on this flag and the
        // environment alone.
        commandLine.platformChosen = c.platformChosen;
        EXPECT_EQ(HasGraphicalSession(commandLine, c.environment), c.expected)
            << c.environment.display.value_or("(unset)") << ' '
            << c.environment.waylandDisplay.value_or("(unset)") << ' '
            << c.environment.qpaPlatform.value_or("(unset)") << ' ' << c.platformChosen;
    }
}

} // namespace
} // namespace velmo
