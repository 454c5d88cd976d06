// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/synth_system_state.h"

#include <array>

namespace velmo {

namespace {

constexpr int kBankSelect = 0;
// The tuning program that stands for the master tuning, out of the way of a file's own tunings
// (MIDI Tuning Standard messages use banks and programs from 0).
constexpr int kMasterTuningBank = 127;
constexpr int kMasterTuningProgram = 127;

} // namespace

SynthSystemState::SynthSystemState(fluid_synth_t* synth)
    : synth_(synth), fullGain_(fluid_synth_get_gain(synth)) {}

void SynthSystemState::SetVolume(double volume) {
    volume_ = volume;
    ApplyGain();
}

void SynthSystemState::ApplyGain() {
    fluid_synth_set_gain(synth_, static_cast<float>(fullGain_ * volume_ * masterVolume_));
}

void SynthSystemState::Reset() {
    masterVolume_ = 1.0;
    ApplyGain();
    fineCents_ = 0;
    coarseSemitones_ = 0;
    const int channels = fluid_synth_count_midi_channels(synth_);
    for (int channel = 0; channel < channels; ++channel) {
        fluid_synth_deactivate_tuning(synth_, channel, 0);
        fluid_synth_set_channel_type(synth_, channel,
                                     channel % 16 == kDrumChannel ? CHANNEL_TYPE_DRUM
                                                                  : CHANNEL_TYPE_MELODIC);
    }
}

void SynthSystemState::Apply(const SystemMessage& message) {
    using Kind = SystemMessage::Kind;
    switch (message.kind) {
    case Kind::SystemOn:
        // Resets every channel: the drum parts, programs and controllers come back with it.
        fluid_synth_system_reset(synth_);
        Reset();
        fluid_synth_program_reset(synth_);
        break;
    case Kind::MasterVolume:
        masterVolume_ = message.value / 16383;
        ApplyGain();
        break;
    case Kind::MasterFineTuning:
        fineCents_ = message.value;
        Retune();
        break;
    case Kind::MasterCoarseTuning:
        coarseSemitones_ = static_cast<int>(message.value);
        Retune();
        break;
    case Kind::RhythmPart:
        SetRhythmPart(message.channel, message.value != 0);
        break;
    }
}

void SynthSystemState::Retune() {
    // FluidSynth has no master tuning: every channel gets one tuning that shifts all keys alike,
    // and sounding notes follow it.
    const int channels = fluid_synth_count_midi_channels(synth_);
    const double cents = coarseSemitones_ * 100.0 + fineCents_;
    if (cents == 0) {
        for (int channel = 0; channel < channels; ++channel) {
            fluid_synth_deactivate_tuning(synth_, channel, 1);
        }
        return;
    }
    std::array<double, 12> offsets;
    offsets.fill(cents);
    fluid_synth_activate_octave_tuning(synth_, kMasterTuningBank, kMasterTuningProgram, "master",
                                       offsets.data(), 1);
    for (int channel = 0; channel < channels; ++channel) {
        fluid_synth_activate_tuning(synth_, channel, kMasterTuningBank, kMasterTuningProgram, 1);
    }
}

void SynthSystemState::SetRhythmPart(int channel, bool drums) {
    int soundFont = 0, bank = 0, program = 0;
    fluid_synth_get_program(synth_, channel, &soundFont, &bank, &program);
    fluid_synth_set_channel_type(synth_, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    if (!drums) {
        // A drum channel keeps the drum bank: a normal part takes the bank its controller says.
        int bankSelect = 0;
        fluid_synth_get_cc(synth_, channel, kBankSelect, &bankSelect);
        fluid_synth_bank_select(synth_, channel, bankSelect);
    }
    // The part's sound changes at once, as with a program change.
    fluid_synth_program_change(synth_, channel, program);
}

} // namespace velmo
