// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/playable_cursor.h"
#include "playback/smf_reader.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velmo {

// What is in force at a time of a play: what a player that starts there sends first so that
// the music sounds as if it had played from the start.
struct ChasedState {
    std::uint64_t tick = 0;       // the first tick that plays; everything before it is chased
    double microseconds = 0;      // the time of that tick
    std::uint32_t tempo = 500000; // microseconds per quarter note in force at that tick
    std::uint16_t ticksPerQuarter = 96;
    // Events to send, in this order, to a synthesizer or port freshly reset: the last system on
    // (a text event holding its number among SmfFile::systemMessages, as in the play), the
    // system exclusive and system messages after it, then for each channel its bank and
    // program, its controllers and parameters (RPN, NRPN) as last set, pitch bend and pressure.
    // Notes and key pressure are never chased: a note that began before the time stays silent.
    std::vector<std::vector<std::uint8_t>> events;
};

// The state at `microseconds` into the play (after its end: at its end); systemMessages are
// those the play's text events stand for.
ChasedState ChaseAt(std::span<const std::uint8_t> playable,
                    std::span<const SystemMessage> systemMessages, double microseconds);
inline ChasedState ChaseAt(const SmfFile& file, double microseconds) {
    return ChaseAt(file.playable, file.systemMessages, microseconds);
}

// The play from the state's tick on, as one format 0 track that begins with the tempo and the
// chased events at tick 0.
std::vector<std::uint8_t> PlayableFrom(std::span<const std::uint8_t> playable,
                                       const ChasedState& state);
inline std::vector<std::uint8_t> PlayableFrom(const SmfFile& file, const ChasedState& state) {
    return PlayableFrom(file.playable, state);
}

} // namespace velmo
