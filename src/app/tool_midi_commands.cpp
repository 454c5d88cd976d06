// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_midi_commands.h"

#include "app/data_folder.h"
#include "app/length_text.h"
#include "app/tool_arguments.h"
#include "app/tool_error_text.h"
#include "app/tool_output_guard.h"
#include "app/tool_usage.h"
#include "library/in_out_error.h"
#include "playback/media_device.h"
#include "playback/playback_messages.h"
#include "playback/smf_error.h"
#include "playback/smf_reader.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <unistd.h>

namespace velmo {

namespace {

// Answers the MIDI commands of velmo-tool. The forms in this table drive the parsing and the help,
// and RunMidiCommand compares their names to pick the branch, with render as the one left over.
// Only info reads the MIDI file itself; the other commands fill in a request where they need one
// and hand it to what sound() gives. Errors are thrown up to RunMidiCommand, whose handlers turn
// them into one message in two languages and status 1.
const std::vector<ToolCommandForm>& MidiCommands() {
    static const std::vector<ToolCommandForm> forms{
        {"info", "velmo-tool midi info FILE",
         "Prints the format, the tracks, the division and the length of a MIDI file.\n", 1},
        {"render", "velmo-tool midi render [--force] [--soundfont FILE.sf2] FILE OUT.wav",
         "Renders a MIDI file into a WAVE file through Velmo's synthesizer.\n"
         "  --force               replace OUT.wav when it exists\n"
         "  --soundfont FILE.sf2  play with this SoundFont instead of the first one found\n",
         2, true, true},
        {"play", "velmo-tool midi play [--port PORT] FILE...",
         "Plays MIDI files one after the other in real time, showing how far each has come.\n"
         "  --port PORT  play through this MIDI port (jack:CLIENT:PORT or alsa:CLIENT:PORT, as\n"
         "               'velmo-tool midi ports' lists them) instead of the built-in\n"
         "               synthesizer; VELMO_MIDI_PORT gives the port when --port is not given\n"
         "Ctrl+C stops the play with every note released.\n",
         1, false, false, true, true},
        {"ports", "velmo-tool midi ports",
         "Lists the MIDI ports of JACK and the ALSA sequencer that can be played through,\n"
         "one a line, as --port takes them.\n",
         0},
    };
    return forms;
}

std::string DescribeDivision(std::uint16_t division) {
    // A clear top bit means the whole value is ticks per quarter note, so 480 reads as it stands.
    if ((division & 0x8000) == 0) {
        return std::to_string(division) + " ticks per quarter note";
    }
    // With the top bit set, the high byte is the negative frame rate and the low byte the ticks
    // per frame. 0xE728 has 0xE7, which is -25 as a signed byte, and 0x28, so it gives 25 frames
    // per second and 40 ticks. The rate 29 stands for 29.97.
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    return "SMPTE " +
           std::string(framesPerSecond == 29 ? "29.97" : std::to_string(framesPerSecond)) +
           " frames per second, " + std::to_string(division & 0xFF) + " ticks per frame";
}

// 9999980 as "9,999,980".
std::string GroupedDigits(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // Commas go in from the right, so the positions still to come do not shift: 9999980 gets one
    // at 4 and then one at 1. The position is signed because it drops below 0 for short numbers;
    // three digits start at 0 and get no comma.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

int Info(const std::string& path, std::ostream& out) {
    // The file is read before the first line is printed, so one that cannot be read leaves nothing
    // on out.
    const SmfFile file = ReadSmfFile(path);
    out << "format: " << file.format << '\n'
        << "tracks: " << file.trackCount << '\n'
        << "division: " << DescribeDivision(file.division) << '\n'
        << "length: " << FormatLength(file.LengthMilliseconds()) << '\n';
    for (const std::string& skipped : file.skipped.Kept()) {
        out << "skipped: " << skipped << '\n';
    }
    // Stands for the messages beyond those kept, by their number only.
    if (const std::uint64_t more = file.skipped.More(); more > 0) {
        out << "skipped: … " << GroupedDigits(more) << " more\n";
    }
    return 0;
}

std::string MidiPortFromEnvironment() {
    // getenv gives null for a variable that is not set, and a std::string must not be built from
    // null. Unset and empty come out alike, as no port.
    const char* port = std::getenv("VELMO_MIDI_PORT");
    return port != nullptr ? port : "";
}

} // namespace

int RunMidiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   MidiSoundLoader sound) {
    const ToolCall call = ReadToolCall("midi", MidiCommands(), args, out, err);
    if (call.answered) {
        return *call.answered;
    }
    const std::vector<std::string>& files = call.arguments.files;
    const std::string& midi = files[0];
    // Where the SoundFonts are looked for, named when none loads.
    std::string soundFonts = call.arguments.soundFont.value_or("");
    try {
        if (call.form->name == "info") {
            return Info(midi, out);
        }
        // info has returned by now, so it works without sound() ever being called.
        if (call.form->name == "ports") {
            for (const std::string& port : sound().ports()) {
                out << port << '\n';
            }
            return 0;
        }
        if (call.form->name == "play") {
            // --port goes before VELMO_MIDI_PORT. The comparison with std::cerr tells the
            // process's own streams from those a caller passed in, about which isatty could say
            // nothing.
            MidiPlayRequest request{files,
                                    call.arguments.port.value_or(MidiPortFromEnvironment()),
                                    {},
                                    &err == &std::cerr && ::isatty(STDOUT_FILENO) == 1};
            // The data folder matters only to the built-in synthesizer. With a port it is not
            // asked for, so a folder that cannot be made does not stop the play.
            if (request.port.empty()) {
                request.dataFolder = DataFolder();
            }
            return sound().play(request, out, err);
        }
        // Asked before any rendering, so a refusal costs no work and leaves the existing file as
        // it is.
        if (RefuseExistingOutput(files[1], call.arguments.force, err)) {
            return 1;
        }
        MidiRenderRequest request{midi, files[1], call.arguments.soundFont, {}};
        // Without --soundfont the folder is searched, and soundFonts then holds its path for the
        // handler below to name.
        if (!request.soundFont) {
            request.dataFolder = DataFolder();
            soundFonts = request.dataFolder.string();
        }
        // Progress only for a person watching the terminal, never into a log or a pipe.
        const bool watched = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
        return sound().render(request, out, watched ? &err : nullptr);
    } catch (const SmfError& error) {
        return ReportMidiFileError(err, midi, error);
    } catch (const EMCIDeviceError& error) {
        // The SoundFont's texts name each file tried; the others are about the MIDI file.
        const std::string_view text = error.what();
        const bool aboutSoundFonts =
            text.starts_with(kNoSoundFontMessage) || text.starts_with(kSoundFontFailedMessage);
        return ReportToolError(err, aboutSoundFonts ? soundFonts : midi, text,
                               EnglishOfPlayerText(text));
    } catch (const EInOutError& error) { // the data folder cannot be made; both name it
        err << "velmo-tool: " << error.what() << " / " << error.English() << '\n';
        return 1;
    } catch (const std::exception& error) { // the WAVE file's and the module's, in both languages
        err << "velmo-tool: " << error.what() << '\n';
        return 1;
    }
}

} // namespace velmo
