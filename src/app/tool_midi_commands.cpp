// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_midi_commands.h"

#include "app/data_folder.h"
#include "app/length_text.h"
#include "app/tool_output_guard.h"
#include "app/tool_usage.h"
#include "playback/smf_error.h"
#include "playback/smf_reader.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace velmo {

namespace {

constexpr const char* kUsage =
    "Usage: velmo-tool midi info FILE\n"
    "       velmo-tool midi render [--force] FILE OUT.wav [--soundfont FILE.sf2]\n";

std::string DescribeDivision(std::uint16_t division) {
    if ((division & 0x8000) == 0) {
        return std::to_string(division) + " ticks per quarter note";
    }
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    return "SMPTE " +
           std::string(framesPerSecond == 29 ? "29.97" : std::to_string(framesPerSecond)) +
           " frames per second, " + std::to_string(division & 0xFF) + " ticks per frame";
}

int Info(const std::string& path, std::ostream& out) {
    const SmfFile file = ReadSmfFile(path);
    out << "format: " << file.format << '\n'
        << "tracks: " << file.trackCount << '\n'
        << "division: " << DescribeDivision(file.division) << '\n'
        << "length: " << FormatLength(file.LengthMilliseconds()) << '\n';
    for (const std::string& skipped : file.skipped) {
        out << "skipped: " << skipped << '\n';
    }
    return 0;
}

} // namespace

int RunMidiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   MidiWaveRenderer render) {
    try {
        if (args.size() == 2 && args[0] == "info") {
            return Info(args[1], out);
        }
        const bool force = std::ranges::find(args, "--force") != args.end();
        std::vector<std::string> words;
        std::ranges::copy_if(args, std::back_inserter(words),
                             [](const std::string& word) { return word != "--force"; });
        if ((words.size() == 3 || (words.size() == 5 && words[3] == "--soundfont")) &&
            args[0] == "render") {
            if (RefuseExistingOutput(words[2], force, err)) {
                return 1;
            }
            MidiRenderRequest request{words[1], words[2], std::nullopt, {}};
            if (words.size() == 5) {
                request.soundFont = words[4];
            } else {
                request.dataFolder = DataFolder();
            }
            // Progress only for a person watching the terminal, never into a log or a pipe.
            const bool watched = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
            return render(request, out, watched ? &err : nullptr);
        }
    } catch (const SmfError& error) {
        err << "velmo-tool: " << error.what();
        if (!error.Detail().empty()) {
            err << " (" << error.Detail() << ')';
        }
        err << '\n';
        return 1;
    } catch (const std::exception& error) { // EMCIDeviceError, file errors
        err << "velmo-tool: " << error.what() << '\n';
        return 1;
    }
    const std::string command = args.empty() ? "" : args[0];
    return ReportWrongToolUsage(err, "midi", command, command == "info" || command == "render",
                                kUsage);
}

} // namespace velmo
