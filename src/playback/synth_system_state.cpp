// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/synth_system_state.h"

#include <array>

namespace velmo {

namespace {

constexpr int kBankSelect = 0;
// The tuning bank whose programs (one for each channel) stand for the master and scale tunings,
// out of the way of a file's own tunings (MIDI Tuning Standard messages use banks from 0).
constexpr int kSystemTuningBank = 127;

} // namespace

SynthSystemState::SynthSystemState(fluid_synth_t* synth)
    : synth_(synth), fullGain_(fluid_synth_get_gain(synth)),
      bankMsb_(static_cast<std::size_t>(fluid_synth_count_midi_channels(synth)), 0),
      scaleCents_(bankMsb_.size()) {}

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
    system_ = SystemMessage::System::Gm;
    const int channels = fluid_synth_count_midi_channels(synth_);
    for (int channel = 0; channel < channels; ++channel) {
        bankMsb_[channel] = 0;
        scaleCents_[channel].fill(0);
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
        system_ = message.system;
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
    case Kind::ScaleTuning:
        if (static_cast<std::size_t>(message.channel) < scaleCents_.size()) {
            for (int i = 0; i < message.scale.count; ++i) {
                scaleCents_[message.channel][message.scale.firstKey + i] = message.scale.cents[i];
            }
            Retune();
        }
        break;
    }
}

void SynthSystemState::BankSelect(int channel, int msb) {
    if (static_cast<std::size_t>(channel) < bankMsb_.size()) {
        bankMsb_[channel] = msb;
    }
}

void SynthSystemState::ProgramChange(int channel) {
    if (static_cast<std::size_t>(channel) >= bankMsb_.size()) {
        return;
    }
    if (const DrumBank bank = DrumBankOf(system_, bankMsb_[channel]); bank != DrumBank::Unchanged) {
        SetChannelType(channel, bank == DrumBank::Drums);
    }
}

void SynthSystemState::Retune() {
    // FluidSynth has no master tuning: each channel gets a tuning of its own, the master tuning
    // plus its scale tuning, and sounding notes follow it.
    const int channels = fluid_synth_count_midi_channels(synth_);
    const double master = coarseSemitones_ * 100.0 + fineCents_;
    for (int channel = 0; channel < channels; ++channel) {
        std::array<double, 12> offsets = scaleCents_[channel];
        bool tuned = false;
        for (double& offset : offsets) {
            offset += master;
            tuned = tuned || offset != 0;
        }
        if (!tuned) {
            fluid_synth_deactivate_tuning(synth_, channel, 1);
            continue;
        }
        const int program = channel % 128;
        fluid_synth_activate_octave_tuning(synth_, kSystemTuningBank, program, "system",
                                           offsets.data(), 1);
        fluid_synth_activate_tuning(synth_, channel, kSystemTuningBank, program, 1);
    }
}

void SynthSystemState::SetRhythmPart(int channel, bool drums) {
    int soundFont = 0, bank = 0, program = 0;
    fluid_synth_get_program(synth_, channel, &soundFont, &bank, &program);
    SetChannelType(channel, drums);
    // The part's sound changes at once, as with a program change.
    fluid_synth_program_change(synth_, channel, program);
}

void SynthSystemState::SetChannelType(int channel, bool drums) {
    fluid_synth_set_channel_type(synth_, channel, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    if (!drums) {
        // A drum channel keeps the drum bank: a normal part takes the bank its controller says.
        int bankSelect = 0;
        fluid_synth_get_cc(synth_, channel, kBankSelect, &bankSelect);
        fluid_synth_bank_select(synth_, channel, bankSelect);
    }
}

} // namespace velmo
