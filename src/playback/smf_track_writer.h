// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmo {

void AppendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value);

// Builds one MTrk chunk from events given at absolute ticks, in order. Each event is given whole
// (status byte included), so the chunk never relies on running status.
class SmfTrackWriter {
public:
    void Append(std::uint64_t tick, std::span<const std::uint8_t> event);

    // Closes the track with its End of Track at endTick (or at the last event, if later) and
    // returns the whole chunk, header included.
    std::vector<std::uint8_t> Finish(std::uint64_t endTick);

private:
    void Delta(std::uint64_t tick);

    std::vector<std::uint8_t> events_;
    std::uint64_t lastTick_ = 0;
};

// A Standard MIDI File made of a header and the given finished track chunks.
std::vector<std::uint8_t> AssembleSmf(std::uint16_t format, std::uint16_t division,
                                      const std::vector<std::vector<std::uint8_t>>& tracks);

} // namespace velmo
