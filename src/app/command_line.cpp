// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "app/version.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace velmo {

namespace {

// Turns the arguments into a CommandLine and decides whether the program can end without opening a
// window. ParseCommandLine looks at the arguments alone. The environment is read in ChosenMidiPort
// and CurrentDisplayEnvironment, so that HasGraphicalSession and AnswerWithoutWindow work only on
// the values handed to them. AnswerWithoutWindow comes last: it gives an exit status, or nullopt
// when the window may open.
constexpr std::string_view kUsage = "Usage: velmo [OPTION]... [FILE]...\n";

constexpr std::string_view kHelp =
    "Velmo: a MIDI library and player with a Japanese user interface.\n"
    "Each FILE, a MIDI file, is added to the library as a dropped file is, and the first one\n"
    "added plays. When Velmo already runs on the same data folder, its window takes them.\n"
    "\n"
    "      --midi-port PORT  play through this MIDI port instead of the built-in synthesizer:\n"
    "                        jack:CLIENT:PORT or alsa:CLIENT:PORT, as 'velmo-tool midi ports'\n"
    "                        lists them; VELMO_MIDI_PORT gives it when the option is not given\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME, -display DISPLAY and -style STYLE, are passed\n"
    "on to Qt. The database and the library folder live in the data folder; see velmo(1).\n";

// Qt's options that take a value, as -name VALUE, and those that take none. Qt reads them with
// one dash or two, and only the style options and the QML debugger's also as -name=VALUE: Qt
// passes over -platform=NAME, and the window would then fail to find its platform.
constexpr std::array<std::string_view, 13> kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger"};
// Each name here must also stand in kQtOptionsWithValue, because this list is consulted only after
// a match there.
constexpr std::array<std::string_view, 3> kQtOptionsWithAttachedValue = {"style", "stylesheet",
                                                                         "qmljsdebugger"};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A variable set to nothing gives an empty string, while an unset one gives nullopt.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

bool IsSet(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// Starts from a fresh CommandLine, so files and a port gathered before the mistake are dropped.
CommandLine WrongUsage(std::string problem) {
    CommandLine commandLine;
    commandLine.action = CommandLine::Action::WrongUsage;
    commandLine.problem = std::move(problem);
    return commandLine;
}

} // namespace

// Reads from left to right, and the first help, version or mistake ends the parse: "--help
// --bogus" prints the help, while "--bogus --help" is wrong usage. Qt's options are checked and
// stepped over but not stored, apart from the note that a platform or display was chosen.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine commandLine;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" count as files, and after "--" so does "-h".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            commandLine.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            commandLine.action = CommandLine::Action::PrintHelp;
            return commandLine;
        } else if (arg == "--midi-port" || arg.starts_with("--midi-port=")) {
            // "--midi-port" has 11 characters, so a longer argument has its "=" at index 11 and
            // its value from 12: "--midi-port=jack:a:b" gives "jack:a:b". With nothing after the
            // "=", the port is set but empty.
            if (arg.size() > 11) {
                commandLine.midiPort = arg.substr(12);
            } else if (++i == args.size()) {
                return WrongUsage("option --midi-port needs a port");
            } else {
                // The condition above has already moved i to the value, which is taken even when
                // it begins with a dash.
                commandLine.midiPort = args[i];
            }
        } else if (arg == "--version") {
            commandLine.action = CommandLine::Action::PrintVersion;
            return commandLine;
        } else {
            std::string_view name = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
            const std::size_t equals = name.find('=');
            const bool valueAttached = equals != std::string_view::npos;
            // Without a "=", equals is npos and the whole name is kept.
            name = name.substr(0, equals);
            if (Contains(kQtOptionsWithValue, name)) {
                if (valueAttached && !Contains(kQtOptionsWithAttachedValue, name)) {
                    return WrongUsage("option " + arg.substr(0, arg.find('=')) +
                                      " takes its value as the next argument");
                }
                // i moves on only when no value is attached. "-style fusion" steps over "fusion",
                // which would otherwise become a file; "-style=fusion" leaves the next argument
                // alone.
                if (!valueAttached && ++i == args.size()) {
                    return WrongUsage("option " + arg + " needs a value");
                }
                // Once true it stays true, whatever Qt options follow.
                commandLine.platformChosen =
                    commandLine.platformChosen || name == "platform" || name == "display";
            } else if (!Contains(kQtFlags, name) || valueAttached) {
                return WrongUsage("unknown option " + arg);
            }
        }
    }
    return commandLine;
}

// The option wins over the variable even when its value is empty; with neither given, the result
// is an empty string.
std::string ChosenMidiPort(const CommandLine& commandLine) {
    return commandLine.midiPort ? *commandLine.midiPort
                                : Variable("VELMO_MIDI_PORT").value_or(std::string());
}

DisplayEnvironment CurrentDisplayEnvironment() {
    return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("QT_QPA_PLATFORM")};
}

// One of the four is enough. Variables set to an empty string don't count, and whether the display
// can be reached is not tried.
bool HasGraphicalSession(const CommandLine& commandLine, const DisplayEnvironment& environment) {
    return commandLine.platformChosen || IsSet(environment.display) ||
           IsSet(environment.waylandDisplay) || IsSet(environment.qpaPlatform);
}

std::optional<int> AnswerWithoutWindow(const CommandLine& commandLine,
                                       const DisplayEnvironment& environment, std::ostream& out,
                                       std::ostream& err) {
    // Help, version and wrong usage return before the session check, so they also work in a plain
    // terminal.
    switch (commandLine.action) {
    case CommandLine::Action::PrintHelp:
        out << kUsage << kHelp;
        return 0;
    case CommandLine::Action::PrintVersion:
        out << "velmo " << kVelmoVersion << '\n';
        return 0;
    case CommandLine::Action::WrongUsage:
        err << "velmo: " << commandLine.problem << '\n'
            << kUsage << "Try 'velmo --help' for more information.\n";
        return 2;
    case CommandLine::Action::OpenWindow:
        break;
    }
    if (!HasGraphicalSession(commandLine, environment)) {
        // Qt would abort with advice about reinstalling; this says what is really missing.
        err << "velmo: グラフィカルなセッションが必要です / velmo needs a graphical session "
               "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
        return 1;
    }
    return std::nullopt;
}

} // namespace velmo
