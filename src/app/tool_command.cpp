// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_command.h"

#include "app/tool_db_commands.h"
#include "app/tool_midi_commands.h"
#include "app/tool_usage.h"
#include "app/version.h"

namespace velmo {

namespace {

// Printed alone after wrong usage, and ahead of kHelp when help is asked for.
constexpr const char* kUsage = "Usage: velmo-tool db|midi COMMAND ARGUMENT...\n"
                               "       velmo-tool --help | --version\n";

// Fixed text, not put together from the ToolCommandForm entries, so a change to a command's
// options has to be made here as well.
constexpr const char* kHelp =
    "Reads, checks and writes Velmo's database files and looks into MIDI files.\n"
    "\n"
    "  db check FILE             read a database; print \"ok\" with its numbers of records,\n"
    "                            albums and album entries\n"
    "  db dump FILE              print the whole database as one JSON object\n"
    "  db copy [--force] IN OUT  read IN and write it to OUT\n"
    "  db new [--force] FILE     write a fresh, empty database\n"
    "  midi info FILE            format, tracks, division and length of a MIDI file\n"
    "  midi render [--force] [--soundfont FILE.sf2] FILE OUT.wav\n"
    "                            render a MIDI file into a WAVE file, with that SoundFont\n"
    "  midi play [--port PORT] FILE...\n"
    "                            play MIDI files in real time, through that MIDI port\n"
    "  midi ports                list the MIDI ports (JACK, ALSA sequencer) to play through\n"
    "  -h, --help, help          show this help\n"
    "  --version                 show the version\n"
    "\n"
    "db copy, db new and midi render leave an existing file alone unless --force is given.\n"
    "Options go before or after the file names; COMMAND --help shows that command's help.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 wrong usage.\n";

} // namespace

// Picks the runner by the first word and passes it the rest; the runner's result becomes the exit
// status. after goes only to the db commands and sound only to the midi ones. Words that name no
// group are either a request for help or the version, or wrong usage, which is reported on err.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            AfterToolCommand after, MidiSoundLoader sound) {
    // An empty first word looks the same as no words at all, and both are reported as a missing
    // command.
    const std::string group = args.empty() ? "" : args.front();
    // Without words there is nothing to skip, and begin() + 1 would lie past the end of the
    // vector.
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    const auto asksForHelp = [](const std::string& word) {
        return word == "--help" || word == "-h" || word == "help";
    };
    if (group == "db" || group == "midi") {
        // "velmo-tool db --help" too: the one help covers every command.
        if (rest.size() == 1 && asksForHelp(rest[0])) {
            // Only a help word standing alone is answered here: "db copy --help" has two words
            // left after the group and goes on to RunDbCommand, as does "db" with nothing after
            // it.
            out << kUsage << kHelp;
            return 0;
        }
        return group == "db" ? RunDbCommand(rest, out, err, after)
                             : RunMidiCommand(rest, out, err, sound);
    }
    if (group.empty()) {
        return ReportWrongToolUsage(err, {"コマンドがありません", "no command given"}, kUsage);
    }
    // Tested before the surplus words below, so "foo bar" is reported as the unknown command 'foo'
    // and not as one that takes no arguments.
    if (!asksForHelp(group) && group != "--version") {
        return ReportWrongToolUsage(
            err, {"コマンド '" + group + "' はありません", "unknown command '" + group + "'"},
            kUsage);
    }
    // Only --version and the help words get this far, and they stand alone: "--version x" is wrong
    // usage.
    if (!rest.empty()) {
        return ReportWrongToolUsage(
            err, {"'" + group + "' は引数を取りません", "'" + group + "' takes no arguments"},
            kUsage);
    }
    if (group == "--version") {
        out << "velmo-tool " << kVelmoVersion << '\n';
    } else {
        out << kUsage << kHelp;
    }
    return 0;
}

} // namespace velmo
