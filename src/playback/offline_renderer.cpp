// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/offline_renderer.h"

#include "playback/fluid_media_device.h"
#include "playback/manual_audio_output.h"
#include "playback/queued_poster.h"

#include <algorithm>

namespace velmo {

// Renders a MIDI file by pulling blocks from a media device through a manually driven output, and
// works out beforehand how many frames that can take. The music runs until its successful notice
// or until the device stops playing; the tail follows while blocks stay audible. Both parts are
// counted in whole blocks, so music one frame longer than a block takes two.
std::uint64_t OfflineRenderFrames(double lengthMicroseconds, int tailMilliseconds) {
    constexpr std::uint64_t kBlock = FluidMediaDevice::kBlockFrames;
    const std::uint64_t musicFrames = FluidMediaDevice::FramesOf(lengthMicroseconds);
    const std::uint64_t tailFrames =
        static_cast<std::uint64_t>(tailMilliseconds) * FluidMediaDevice::kSampleRate / 1000;
    // Whole blocks: at least one while the music plays, then enough to cover the tail.
    const std::uint64_t musicBlocks =
        std::max<std::uint64_t>(1, (musicFrames + kBlock - 1) / kBlock);
    return (musicBlocks + (tailFrames + kBlock - 1) / kBlock) * kBlock;
}

OfflineRenderResult RenderOffline(const std::filesystem::path& midiFile,
                                  std::vector<std::filesystem::path> soundFonts,
                                  const BlockSink& sink, int longestTailMilliseconds,
                                  std::uint64_t startMilliseconds) {
    QueuedPoster notices;
    // Set when the device calls the factory below, which must happen before the first block. The
    // device owns the output; this only points to it.
    ManualAudioOutput* output = nullptr;
    FluidMediaDevice device(
        notices, std::move(soundFonts), [&output](fluid_settings_t*, RenderFunction render) {
            auto manual = std::make_unique<ManualAudioOutput>(std::move(render));
            output = manual.get();
            return manual;
        });
    bool ended = false;
    device.OnNotify = [&ended](NoticeKind kind) {
        // Once set it stays set, whatever notice follows.
        ended = ended || kind == NoticeKind::Successful;
    };
    device.SetFileName(midiFile.string());
    device.Open();
    if (startMilliseconds > 0) {
        device.Seek(startMilliseconds);
    }
    device.Play();

    OfflineRenderResult result{0, device.SoundFont()};
    // Reused for each block, so a sink must copy what it wants to keep.
    std::vector<float> left(FluidMediaDevice::kBlockFrames), right(FluidMediaDevice::kBlockFrames);
    bool audible = false; // the last block
    auto renderBlock = [&] {
        output->Render(left, right);
        sink(left, right);
        result.frames += left.size();
        audible = IsAudible(left.size(), left.data(), right.data());
    };
    // The first block is rendered before the test, so even an empty file gives one, as the
    // estimate assumes.
    do {
        renderBlock();
        // Notices run here, on this thread, so the end is seen between two blocks.
        notices.RunAll();
    } while (!ended && device.IsPlaying());
    const std::int64_t longestTail =
        static_cast<std::int64_t>(longestTailMilliseconds) * FluidMediaDevice::kSampleRate / 1000;
    // Music whose last block is already silent gets no tail.
    for (std::int64_t done = 0; done < longestTail && audible;
         done += FluidMediaDevice::kBlockFrames) {
        renderBlock();
    }
    return result;
}

} // namespace velmo
