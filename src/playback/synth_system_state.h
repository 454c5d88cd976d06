// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/system_messages.h"

#include <array>
#include <fluidsynth.h>
#include <vector>

namespace velmo {

// Carries out system messages on one synthesizer, keeping the master settings that belong to it.
class SynthSystemState {
public:
    explicit SynthSystemState(fluid_synth_t* synth);

    // Back to what a fresh synthesizer has: full master volume, no master tuning, drums on the
    // tenth channel of each sixteen. Sounding voices are left alone; the session's volume stays.
    void Reset();
    void Apply(const SystemMessage& message);
    // Called before the synthesizer gets a bank select (MSB) or a program change: after a GM2
    // or XG system on, the bank a program is chosen from makes its channel drums or not.
    void BankSelect(int channel, int msb);
    void ProgramChange(int channel);
    // The listener's volume, 0.0 to 1.0, by which the master volume is scaled.
    void SetVolume(double volume);

private:
    void ApplyGain();
    void Retune();
    void SetRhythmPart(int channel, bool drums);
    void SetChannelType(int channel, bool drums);

    fluid_synth_t* synth_;
    float fullGain_; // the synthesizer's own gain: both volumes full
    double volume_ = 1.0;
    double masterVolume_ = 1.0;
    double fineCents_ = 0;
    int coarseSemitones_ = 0;
    // Until a system on, a file is taken for General MIDI, whose banks choose no drums.
    SystemMessage::System system_ = SystemMessage::System::Gm;
    std::vector<int> bankMsb_;                       // by channel, as last selected
    std::vector<std::array<double, 12>> scaleCents_; // by channel: GS scale tuning
};

} // namespace velmo
