// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace velmo {

// Plays a MIDI file through the media device as fast as it renders, block by block, and hands
// each block to the sink: the file from startMilliseconds to its end, then the tail in which the
// notes ring out, until a block stays below -90 dBFS or the longest tail has passed.
// Raises EMCIDeviceError with the device's message when the file cannot be played.
struct OfflineRenderResult {
    std::uint64_t frames = 0;
    std::filesystem::path soundFont;
};

using BlockSink = std::function<void(std::span<const float> left, std::span<const float> right)>;

inline constexpr int kLongestTailMilliseconds = 10000;

// The most frames RenderOffline hands to the sink for music of this length, known before it
// starts.
std::uint64_t OfflineRenderFrames(double lengthMicroseconds,
                                  int tailMilliseconds = kLongestTailMilliseconds);

OfflineRenderResult RenderOffline(const std::filesystem::path& midiFile,
                                  std::vector<std::filesystem::path> soundFonts,
                                  const BlockSink& sink,
                                  int longestTailMilliseconds = kLongestTailMilliseconds,
                                  std::uint64_t startMilliseconds = 0);

} // namespace velmo
