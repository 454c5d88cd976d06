// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/atomic_file.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace velmo {

// Writes stereo sound as a 16-bit PCM WAVE file, block by block, beside the file it makes; only
// Finish puts it in place (through a symbolic link, as AtomicFile's LinkedFile kind does), so a
// render that fails or is abandoned leaves a file already there as it was and nothing of its own.
class WavWriter {
public:
    // A RIFF file counts its size in 32 bits: the most sound one can hold.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
    static constexpr std::uint64_t kMaxFrames = kMaxDataBytes / 4; // two channels of 16 bits

    // Raises std::runtime_error when the file cannot be created.
    WavWriter(const std::filesystem::path& path, int sampleRate);

    void Append(std::span<const float> left, std::span<const float> right);
    // Completes the header and puts the file in place; raises std::runtime_error when the file
    // could not be written whole or put there.
    void Finish();
    // Where the sound goes until Finish.
    const std::string& TemporaryPath() const { return file_.TemporaryPath(); }

private:
    int sampleRate_;
    std::uint64_t frames_ = 0;
    std::string path_;
    AtomicFile file_;
};

} // namespace velmo
