// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/midi_wave_render.h"

#include "app/length_text.h"
#include "app/removal_on_interrupt.h"
#include "playback/fluid_media_device.h"
#include "playback/offline_renderer.h"
#include "playback/smf_reader.h"
#include "playback/soundfont_locator.h"
#include "playback/wav_writer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace velmo {

namespace {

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
        done_ = std::min(done_ + frames, totalFrames_); // the tail counts as the end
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

} // namespace

int RenderMidiToWave(const MidiRenderRequest& request, std::ostream& out, std::ostream* progress) {
    const std::string& path = request.midi;
    const std::string& wavPath = request.wave;
    const std::vector<std::filesystem::path> soundFonts =
        request.soundFont ? std::vector{*request.soundFont}
                          : SoundFontLocator(request.dataFolder).Candidates();
    // The length is known before anything is written: music too long for a WAVE file is
    // refused at once instead of after hours of writing.
    const SmfFile file = ReadSmfFile(path, 0);
    const std::uint64_t frames = OfflineRenderFrames(file.lengthMicroseconds);
    if (frames > WavWriter::kMaxFrames) {
        const std::string length = FormatLength(file.LengthMilliseconds());
        const std::string most = FormatLength(Milliseconds(WavWriter::kMaxFrames));
        throw std::runtime_error(path + " の演奏時間 " + length +
                                 " は WAVE ファイルに入りません (最長 " + most + ") / " + path +
                                 " lasts " + length +
                                 ": too long for a WAVE file, which holds at most " + most);
    }
    // Written beside the output and put in its place once complete, so that a render that fails
    // or is interrupted leaves a file already there as it was, and nothing of its own.
    OfflineRenderResult result;
    {
        WavWriter wav(wavPath, FluidMediaDevice::kSampleRate);
        const RemovalOnInterrupt removal(wav.TemporaryPath());
        RenderProgress shown(progress, FluidMediaDevice::FramesOf(file.lengthMicroseconds));
        result = RenderOffline(
            path, soundFonts,
            [&wav, &shown](std::span<const float> left, std::span<const float> right) {
                wav.Append(left, right);
                shown.Advance(left.size());
            });
        wav.Finish();
    }
    out << "soundfont: " << result.soundFont.string() << '\n'
        << "rendered: " << FormatLength(Milliseconds(result.frames)) << '\n';
    return 0;
}

} // namespace velmo
