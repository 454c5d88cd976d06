// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo {

namespace {

// Streams samples to disk behind a header whose sizes are not known until the end. The constructor
// writes a header for no frames, Append adds interleaved samples and counts the frames, and Finish
// goes back to write the header again from that count. Without Finish, the file still declares an
// empty data chunk.
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

// Lowest byte first, as WAVE requires: 0x1234 in two bytes becomes 34 12.
void Put(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

std::int16_t ToSample(float value) {
    // Louder sound is cut to full scale here, since the 16-bit conversion has no room for it.
    const float clipped = std::clamp(value, -1.0f, 1.0f);
    // Full scale is 32767 both ways, so -1.0 gives -32767.
    return static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
}

// Reads errno, so it must be called before anything else can change it.
std::runtime_error WriteFailure() {
    return std::runtime_error(
        std::string("ｽﾄﾘｰﾑへの書き込みｴﾗｰ / the WAVE file could not be written: ") +
        std::strerror(errno));
}

} // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate)
    : stream_(path, std::ios::binary | std::ios::trunc), sampleRate_(sampleRate) {
    if (!stream_) {
        throw std::runtime_error("ﾌｧｲﾙ " + path.string() + " を作成できません / cannot create " +
                                 path.string() + ": " + std::strerror(errno));
    }
    WriteHeader();
}

void WavWriter::WriteHeader() {
    const std::uint64_t dataBytes =
        std::min<std::uint64_t>(frames_, kMaxFrames) * kChannels * kBytesPerSample;
    std::vector<char> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own field and the four bytes before it: 44 header bytes less 8
    // is 36. A hundred frames make 400 data bytes and 436 here.
    Put(header, static_cast<std::uint32_t>(36 + dataBytes), 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(header, 16, 4);
    Put(header, 1, 2); // PCM
    Put(header, kChannels, 2);
    Put(header, static_cast<std::uint32_t>(sampleRate_), 4);
    // Bytes per second: 44100 frames of 4 bytes give 176400.
    Put(header, static_cast<std::uint32_t>(sampleRate_ * kChannels * kBytesPerSample), 4);
    Put(header, kChannels * kBytesPerSample, 2);
    Put(header, kBytesPerSample * 8, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    Put(header, static_cast<std::uint32_t>(dataBytes), 4);
    stream_.write(header.data(), static_cast<std::streamsize>(header.size()));
}

// left sets the number of frames, so right must hold at least as many samples.
void WavWriter::Append(std::span<const float> left, std::span<const float> right) {
    std::vector<char> block;
    block.reserve(left.size() * kChannels * kBytesPerSample);
    for (std::size_t i = 0; i < left.size(); ++i) {
        Put(block, static_cast<std::uint16_t>(ToSample(left[i])), 2);
        Put(block, static_cast<std::uint16_t>(ToSample(right[i])), 2);
    }
    stream_.write(block.data(), static_cast<std::streamsize>(block.size()));
    // Told at once, while errno still holds the reason (a full disk).
    if (!stream_) {
        throw WriteFailure();
    }
    // Counted only after the write succeeded, so the header does not claim a block that failed.
    frames_ += left.size();
}

void WavWriter::Finish() {
    if (frames_ > kMaxFrames) {
        throw std::runtime_error("the sound is too long for a WAVE file");
    }
    // The header has the same length each time, so writing it again leaves the samples after it
    // untouched.
    stream_.seekp(0);
    WriteHeader();
    // Pushes out what is still buffered, so that a late failure shows in the check below.
    stream_.flush();
    if (!stream_) {
        throw WriteFailure();
    }
}

} // namespace velmo
