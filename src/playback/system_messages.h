// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <fluidsynth.h>
#include <optional>
#include <span>

namespace velmo {

// A system exclusive message that the synthesizer does not obey by itself (or only in part),
// carried out by the device at its tick.
struct SystemMessage {
    enum class Kind {
        SystemOn,           // GM, GM2 system on; GS reset; XG system on
        MasterVolume,       // value: 0 to 16383, full volume at 16383
        MasterFineTuning,   // value: cents, -100 to 99.99
        MasterCoarseTuning, // value: semitones, -64 to 63
        RhythmPart,         // GS: channel becomes drums (value 1) or a normal part (value 0)
    };
    std::uint64_t tick = 0;
    Kind kind = Kind::SystemOn;
    double value = 0;
    int channel = 0;
};

// The message among those above that body (the bytes after F0, up to its closing F7) holds.
std::optional<SystemMessage> RecogniseSystemMessage(std::uint64_t tick,
                                                    std::span<const std::uint8_t> body);

// Carries out system messages on one synthesizer, keeping the master settings that belong to it.
class SynthSystemState {
public:
    explicit SynthSystemState(fluid_synth_t* synth);

    // Back to what a fresh synthesizer has: full master volume, no master tuning, drums on the
    // tenth channel of each sixteen. Sounding voices are left alone; the session's volume stays.
    void Reset();
    void Apply(const SystemMessage& message);
    // The listener's volume, 0.0 to 1.0, by which the master volume is scaled.
    void SetVolume(double volume);

private:
    void ApplyGain();
    void Retune();
    void SetRhythmPart(int channel, bool drums);

    fluid_synth_t* synth_;
    float fullGain_; // the synthesizer's own gain: both volumes full
    double volume_ = 1.0;
    double masterVolume_ = 1.0;
    double fineCents_ = 0;
    int coarseSemitones_ = 0;
};

} // namespace velmo
