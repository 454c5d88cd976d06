// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/system_messages.h"

#include <fluidsynth.h>

namespace velmo {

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
