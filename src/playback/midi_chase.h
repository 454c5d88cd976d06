// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/function_ref.h"

#include <array>
#include <cstdint>
#include <span>

namespace velmo {

// The state that a MIDI file's channel messages have set up to a position: each channel's bank
// select, program, controllers, registered parameters (bend range, tunings), pitch bend and
// channel pressure. A play that starts or resumes there sends it first, so that the notes after
// it sound as they would have, and only what the file itself set is sent.
class MidiChase {
public:
    // A channel message, status byte first; anything else is passed over.
    void Add(std::span<const std::uint8_t> message);
    // The messages that bring a receiver into that state, channel by channel: bank select,
    // program, controllers, registered parameters, pitch bend, channel pressure.
    void Send(FunctionRef<void(std::span<const std::uint8_t>)> send) const;

private:
    static constexpr std::int16_t kUnset = -1;
    // Registered parameters kept: bend range, fine and coarse tuning.
    static constexpr int kKeptParameters = 3;

    struct Channel {
        Channel() {
            controllers.fill(kUnset);
            for (auto& parameter : parameters) {
                parameter.fill(kUnset);
            }
        }
        std::array<std::int16_t, 120> controllers;
        std::int16_t program = kUnset;
        std::int16_t pitchBend = kUnset; // 14 bits
        std::int16_t pressure = kUnset;
        // The parameter that data entry changes now, from controllers 101 and 100 (RPN) and
        // 99 and 98 (NRPN, not kept).
        std::int16_t selectedMsb = 127, selectedLsb = 127;
        bool nonRegistered = false;
        std::array<std::array<std::int16_t, 2>, kKeptParameters> parameters; // data MSB, LSB
    };

    void AddController(Channel& channel, int controller, int value);

    std::array<Channel, 16> channels_;
};

} // namespace velmo
