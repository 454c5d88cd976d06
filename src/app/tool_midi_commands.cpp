#include "app/tool_midi_commands.h"

#include "app/data_folder.h"
#include "app/tool_usage.h"
#include "playback/fluid_media_device.h"
#include "playback/offline_renderer.h"
#include "playback/smf_error.h"
#include "playback/smf_reader.h"
#include "playback/soundfont_locator.h"
#include "playback/wav_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmo {

namespace {

constexpr const char* kUsage =
    "Usage: velmo-tool midi info FILE\n"
    "       velmo-tool midi render FILE OUT.wav [--soundfont FILE.sf2]\n";

std::string DescribeDivision(std::uint16_t division) {
    if ((division & 0x8000) == 0) {
        return std::to_string(division) + " ticks per quarter note";
    }
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    return "SMPTE " +
           std::string(framesPerSecond == 29 ? "29.97" : std::to_string(framesPerSecond)) +
           " frames per second, " + std::to_string(division & 0xFF) + " ticks per frame";
}

std::string FormatLength(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%02llu:%02llu (%llu ms)",
                  static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60),
                  static_cast<unsigned long long>(milliseconds));
    return text;
}

int Info(const std::string& path, std::ostream& out) {
    const SmfFile file = ReadSmfFile(path);
    out << "format: " << file.format << '\n'
        << "tracks: " << file.trackCount << '\n'
        << "division: " << DescribeDivision(file.division) << '\n'
        << "length: " << FormatLength(file.LengthMilliseconds()) << '\n';
    return 0;
}

int Render(const std::string& path, const std::string& wavPath,
           const std::vector<std::filesystem::path>& soundFonts, std::ostream& out) {
    // Written beside the output and renamed once complete, so that a render that fails leaves a
    // file already there as it was.
    const std::filesystem::path partial = wavPath + ".part";
    OfflineRenderResult result;
    try {
        WavWriter wav(partial, FluidMediaDevice::kSampleRate);
        result = RenderOffline(path, soundFonts,
                               [&wav](std::span<const float> left, std::span<const float> right) {
                                   wav.Append(left, right);
                               });
        wav.Finish();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
    std::filesystem::rename(partial, wavPath);
    out << "soundfont: " << result.soundFont.string() << '\n'
        << "rendered: " << FormatLength(result.frames * 1000 / FluidMediaDevice::kSampleRate)
        << '\n';
    return 0;
}

} // namespace

int RunMidiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.size() == 2 && args[0] == "info") {
            return Info(args[1], out);
        }
        if ((args.size() == 3 || (args.size() == 5 && args[3] == "--soundfont")) &&
            args[0] == "render") {
            std::vector<std::filesystem::path> soundFonts;
            if (args.size() == 5) {
                soundFonts.push_back(args[4]);
            } else {
                soundFonts = SoundFontLocator(DataFolder()).Candidates();
            }
            return Render(args[1], args[2], soundFonts, out);
        }
    } catch (const std::exception& error) { // SmfError, EMCIDeviceError, file errors
        err << "velmo-tool: " << error.what() << '\n';
        return 1;
    }
    const std::string command = args.empty() ? "" : args[0];
    return ReportWrongToolUsage(err, "midi", command, command == "info" || command == "render",
                                kUsage);
}

} // namespace velmo
