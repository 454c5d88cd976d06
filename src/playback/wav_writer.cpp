// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

namespace {

// Turns pairs of float channels into a 16-bit stereo WAVE file whose length is known only at the
// end. The constructor writes a header for zero frames to hold the place, each Append adds
// interleaved samples behind it and counts the frames, and Finish overwrites the header with the
// real sizes before the file is put in place. Every failed step is raised as an exception built
// from the path and the file's error number.
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

// Lowest byte first, as RIFF wants its numbers: 0x0102 in 2 bytes goes out as 02 01.
void Put(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

// Scaled by 32767 on both sides, so 1.0 gives 32767 and -1.0 gives -32767; louder input is clipped
// rather than wrapping round.
std::int16_t ToSample(float value) {
    const float clipped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
}

std::runtime_error WriteFailure(const std::string& path, int error) {
    return std::runtime_error(path + ": ｽﾄﾘｰﾑへの書き込みｴﾗｰ / cannot write " + path + ": " +
                              std::strerror(error));
}

std::runtime_error CreateFailure(const std::string& path, int error) {
    return std::runtime_error("ﾌｧｲﾙ " + path + " を作成できません / cannot create " + path + ": " +
                              std::strerror(error));
}

constexpr std::size_t kHeaderBytes = 44;

void PutText(std::vector<char>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Always 44 bytes, whatever frames is, so that Finish can write it over the first one without
// touching the samples. The frames are capped at kMaxFrames to keep both sizes within 32 bits.
std::vector<char> Header(int sampleRate, std::uint64_t frames) {
    const std::uint64_t dataBytes =
        std::min<std::uint64_t>(frames, WavWriter::kMaxFrames) * kChannels * kBytesPerSample;
    std::vector<char> header;
    header.reserve(kHeaderBytes);
    PutText(header, "RIFF");
    // The RIFF size leaves out its own 8 bytes, the tag and the size: 44 - 8 = 36, plus the
    // samples.
    Put(header, static_cast<std::uint32_t>(36 + dataBytes), 4);
    PutText(header, "WAVEfmt ");
    Put(header, 16, 4);
    Put(header, 1, 2); // PCM
    Put(header, kChannels, 2);
    Put(header, static_cast<std::uint32_t>(sampleRate), 4);
    Put(header, static_cast<std::uint32_t>(sampleRate * kChannels * kBytesPerSample), 4);
    Put(header, kChannels * kBytesPerSample, 2);
    Put(header, kBytesPerSample * 8, 2);
    PutText(header, "data");
    Put(header, static_cast<std::uint32_t>(dataBytes), 4);
    return header;
}

} // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate)
    : sampleRate_(sampleRate), path_(path.string()),
      file_(path_, AtomicFile::Target::LinkedFile, AtomicFile::Durability::Synced) {
    if (!file_.IsOpen()) {
        throw CreateFailure(path_, file_.Error());
    }
    const std::vector<char> header = Header(sampleRate_, 0);
    if (!file_.Write(std::as_bytes(std::span(header)))) {
        throw WriteFailure(path_, file_.Error());
    }
}

// right must hold at least as many samples as left, whose length sets the number of frames.
void WavWriter::Append(std::span<const float> left, std::span<const float> right) {
    std::vector<char> block;
    block.reserve(left.size() * kChannels * kBytesPerSample);
    for (std::size_t i = 0; i < left.size(); ++i) {
        Put(block, static_cast<std::uint16_t>(ToSample(left[i])), 2);
        Put(block, static_cast<std::uint16_t>(ToSample(right[i])), 2);
    }
    // Told at once (a full disk), not after hours of rendering.
    if (!file_.Write(std::as_bytes(std::span(block)))) {
        throw WriteFailure(path_, file_.Error());
    }
    frames_ += left.size();
}

void WavWriter::Finish() {
    // Checked before the header is made, as Header would cap the count and state too short a
    // length.
    if (frames_ > kMaxFrames) {
        throw std::runtime_error(path_ + ": WAVE ファイルに入りきらない長さです / " + path_ +
                                 ": the sound is too long for a WAVE file");
    }
    const std::vector<char> header = Header(sampleRate_, frames_);
    if (!file_.WriteAt(0, std::as_bytes(std::span(header))) || !file_.Finish()) {
        throw WriteFailure(path_, file_.Error());
    }
    if (!file_.Replace()) {
        throw CreateFailure(path_, file_.Error());
    }
}

} // namespace velmo
