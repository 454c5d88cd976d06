#include "app/tool_midi_commands.h"

#include "app/data_folder.h"
#include "app/removal_on_interrupt.h"
#include "app/tool_output_guard.h"
#include "app/tool_usage.h"
#include "playback/fluid_media_device.h"
#include "playback/offline_renderer.h"
#include "playback/smf_error.h"
#include "playback/smf_reader.h"
#include "playback/soundfont_locator.h"
#include "playback/wav_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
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

std::uint64_t Milliseconds(std::uint64_t frames) {
    return frames * 1000 / FluidMediaDevice::kSampleRate;
}

// Shows how far a render has come on one line of a terminal, at most a few times a second.
class RenderProgress {
public:
    RenderProgress(std::ostream* err, std::uint64_t totalFrames)
        : err_(err), totalFrames_(std::max<std::uint64_t>(totalFrames, 1)) {}
    ~RenderProgress() {
        if (shown_) {
            *err_ << '\n' << std::flush;
        }
    }
    RenderProgress(const RenderProgress&) = delete;
    RenderProgress& operator=(const RenderProgress&) = delete;

    void Advance(std::uint64_t frames) {
        done_ += frames;
        const auto now = std::chrono::steady_clock::now();
        if (err_ == nullptr ||
            (now - lastShown_ < std::chrono::milliseconds(200) && done_ < totalFrames_)) {
            return;
        }
        lastShown_ = now;
        shown_ = true;
        *err_ << "\rrendering " << FormatLength(Milliseconds(done_)) << " of "
              << FormatLength(Milliseconds(totalFrames_)) << ", "
              << std::min<std::uint64_t>(done_ * 100 / totalFrames_, 100) << "%" << std::flush;
    }

private:
    std::ostream* err_;
    std::uint64_t totalFrames_;
    std::uint64_t done_ = 0;
    std::chrono::steady_clock::time_point lastShown_{};
    bool shown_ = false;
};

// progress: where to show how far the render has come, or nothing.
int Render(const std::string& path, const std::string& wavPath,
           const std::vector<std::filesystem::path>& soundFonts, std::ostream& out,
           std::ostream* progress) {
    // The length is known before anything is written: music too long for a WAVE file is
    // refused at once instead of after hours of writing.
    const SmfFile file = ReadSmfFile(path);
    const std::uint64_t frames = OfflineRenderFrames(file.lengthMicroseconds);
    if (frames > WavWriter::kMaxFrames) {
        throw std::runtime_error(path + " lasts " + FormatLength(file.LengthMilliseconds()) +
                                 ": too long for a WAVE file, which holds at most " +
                                 FormatLength(Milliseconds(WavWriter::kMaxFrames)));
    }
    // Written beside the output and renamed once complete, so that a render that fails or is
    // interrupted leaves a file already there as it was, and nothing of its own.
    const std::filesystem::path partial = wavPath + ".part";
    const RemovalOnInterrupt removal(partial);
    OfflineRenderResult result;
    try {
        WavWriter wav(partial, FluidMediaDevice::kSampleRate);
        RenderProgress shown(progress, frames);
        result = RenderOffline(
            path, soundFonts,
            [&wav, &shown](std::span<const float> left, std::span<const float> right) {
                wav.Append(left, right);
                shown.Advance(left.size());
            });
        wav.Finish();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
    std::filesystem::rename(partial, wavPath);
    out << "soundfont: " << result.soundFont.string() << '\n'
        << "rendered: " << FormatLength(Milliseconds(result.frames)) << '\n';
    return 0;
}

} // namespace

int RunMidiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
            std::vector<std::filesystem::path> soundFonts;
            if (words.size() == 5) {
                soundFonts.push_back(words[4]);
            } else {
                soundFonts = SoundFontLocator(DataFolder()).Candidates();
            }
            // Progress only for a person watching the terminal, never into a log or a pipe.
            const bool watched = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
            return Render(words[1], words[2], soundFonts, out, watched ? &err : nullptr);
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
