// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmo::test {

using Bytes = std::vector<std::uint8_t>;

// Copies the parts in argument order with nothing between them; an empty part adds nothing.
inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The tag is copied as it stands, so it takes four characters to make a valid chunk head. The
// length goes out high byte first: a body of 300 bytes gives 00 00 01 2C.
inline Bytes Chunk(const std::string& tag, const Bytes& body) {
    Bytes chunk(tag.begin(), tag.end());
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

// Six bytes of body make a chunk of 14, so the division sits at byte 12 and the next chunk starts
// at byte 14.
inline Bytes Header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    return Chunk("MThd",
                 {static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
                  static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
                  static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)});
}

// No end of track is added; callers append kEndOfTrack where they want one.
inline Bytes Track(const Bytes& events) {
    return Chunk("MTrk", events);
}

inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

// One quarter note (middle C) at 96 ticks per quarter: half a second at the default tempo.
inline Bytes OneQuarterNote() {
    return Join({Header(0, 1, 96),
                 Track(Join({{0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}, kEndOfTrack}))});
}

} // namespace velmo::test
