// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/smf_track_writer.h"

#include <algorithm>

namespace velmo {

namespace {

// Turns timed events into the bytes of a MIDI track and joins finished tracks behind a file
// header. Append writes the gap since the previous event and then the event itself into one
// growing buffer, so events are expected in time order. Finish adds the closing event, puts the
// chunk header in front and resets the writer for another track.
constexpr std::uint32_t kMaxVariableLength = 0x0FFFFFFF;

// Writes the top byte first: 480 in 2 bytes is shifted by 8, then by 0, giving 01 E0.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

} // namespace

// Splits the value into seven-bit groups, lowest first, then writes them in reverse with the high
// bit set on all but the last: 480 gives groups 60 and 03, written as 83 60. Zero still takes one
// byte, and five groups are enough for 32 bits.
void AppendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(groups[--count] | 0x80);
    }
    out.push_back(groups[0]);
}

void SmfTrackWriter::Delta(std::uint64_t tick) {
    // An earlier tick is raised to the last one, since the unsigned subtraction would otherwise
    // wrap to a huge gap.
    tick = std::max(tick, lastTick_);
    std::uint64_t delta = tick - lastTick_;
    // A gap wider than one delta can hold is bridged with empty text events.
    while (delta > kMaxVariableLength) {
        AppendVariableLength(events_, kMaxVariableLength);
        events_.insert(events_.end(), {0xFF, 0x01, 0x00});
        delta -= kMaxVariableLength;
    }
    AppendVariableLength(events_, static_cast<std::uint32_t>(delta));
    lastTick_ = tick;
}

void SmfTrackWriter::Append(std::uint64_t tick, std::span<const std::uint8_t> event) {
    Delta(tick);
    events_.insert(events_.end(), event.begin(), event.end());
}

std::vector<std::uint8_t> SmfTrackWriter::Finish(std::uint64_t endTick) {
    const std::uint8_t endOfTrack[] = {0xFF, 0x2F, 0x00};
    Append(endTick, endOfTrack);
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    // The length counts the events only, not the eight bytes of chunk header.
    AppendBigEndian(chunk, static_cast<std::uint32_t>(events_.size()), 4);
    chunk.insert(chunk.end(), events_.begin(), events_.end());
    events_.clear();
    lastTick_ = 0;
    return chunk;
}

std::vector<std::uint8_t> AssembleSmf(std::uint16_t format, std::uint16_t division,
                                      const std::vector<std::vector<std::uint8_t>>& tracks) {
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    AppendBigEndian(file, format, 2);
    AppendBigEndian(file, static_cast<std::uint32_t>(tracks.size()), 2);
    AppendBigEndian(file, division, 2);
    for (const auto& track : tracks) {
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

} // namespace velmo
