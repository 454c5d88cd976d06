// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace velmo {

// Writes stereo sound as a 16-bit PCM WAVE file, block by block.
class WavWriter {
public:
    // A RIFF file counts its size in 32 bits: the most sound one can hold.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
    static constexpr std::uint64_t kMaxFrames = kMaxDataBytes / 4; // two channels of 16 bits

    // Raises std::runtime_error when the file cannot be created.
    WavWriter(const std::filesystem::path& path, int sampleRate);

    void Append(std::span<const float> left, std::span<const float> right);
    // Completes the header; raises std::runtime_error when the file could not be written whole.
    void Finish();

private:
    void WriteHeader();

    std::ofstream stream_;
    int sampleRate_;
    std::uint64_t frames_ = 0;
};

} // namespace velmo
