// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmo {

// General MIDI's drum channel, the tenth of each sixteen.
inline constexpr int kDrumChannel = 9;

// A system exclusive message that the synthesizer does not obey by itself (or only in part),
// carried out by the device in its place among the events of a play.
struct SystemMessage {
    enum class Kind {
        SystemOn,           // GM, GM2 system on; GS reset; XG system on
        MasterVolume,       // value: 0 to 16383, full volume at 16383
        MasterFineTuning,   // value: cents, -100 to 99.99
        MasterCoarseTuning, // value: semitones, -64 to 63
        RhythmPart,         // GS: channel becomes drums (value 1) or a normal part (value 0)
        ScaleTuning,        // GS: keys of each octave of the channel retuned, see scale
    };
    // Which system a SystemOn turns on: the way bank selects choose drum kits follows it.
    enum class System { Gm, Gm2, Gs, Xg };
    // Cents for each key of the octave from C, -64 to 63, from firstKey on; count keys given.
    struct Scale {
        int firstKey = 0;
        int count = 0;
        std::array<std::int8_t, 12> cents{};
    };
    std::uint64_t tick = 0;
    Kind kind = Kind::SystemOn;
    double value = 0;
    int channel = 0;
    System system = System::Gm;
    Scale scale;
    std::vector<std::uint8_t> body; // as in the file: the bytes after F0, up to its F7
};

// What a program change's bank (MSB) makes its part under a system: after a GM2 system on, 120
// drums and 121 a normal part; after an XG system on, 126 and 127 drums and 0 a normal part.
// Other banks, and every bank under GM and GS, leave the part as it is.
enum class DrumBank { Drums, Melodic, Unchanged };
DrumBank DrumBankOf(SystemMessage::System system, int bankMsb);

// The message among those above that body (the bytes after F0, up to its closing F7) holds.
std::optional<SystemMessage> RecogniseSystemMessage(std::uint64_t tick,
                                                    std::span<const std::uint8_t> body);

} // namespace velmo
