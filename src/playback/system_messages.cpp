// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_messages.h"

#include <algorithm>
#include <array>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kEnd = 0xF7;
constexpr int kBankSelect = 0;
constexpr int kDrumChannelOfSixteen = 9;
// The tuning program that stands for the master tuning, out of the way of a file's own tunings
// (MIDI Tuning Standard messages use banks and programs from 0).
constexpr int kMasterTuningBank = 127;
constexpr int kMasterTuningProgram = 127;

bool Matches(Bytes body, std::initializer_list<int> pattern) {
    // -1 in the pattern: any device number
    if (body.size() != pattern.size()) {
        return false;
    }
    return std::equal(pattern.begin(), pattern.end(), body.begin(),
                      [](int want, std::uint8_t have) { return want < 0 || want == have; });
}

int FourteenBits(std::uint8_t low, std::uint8_t high) {
    return (high & 0x7F) << 7 | (low & 0x7F);
}

// The GS part number of an address (40 1x ..) as a channel: part 10 is 0, parts 1 to 9 follow.
int ChannelOfGsPart(std::uint8_t part) {
    part &= 0x0F;
    if (part == 0) {
        return kDrumChannelOfSixteen;
    }
    return part <= 9 ? part - 1 : part;
}

} // namespace

std::optional<SystemMessage> RecogniseSystemMessage(std::uint64_t tick, Bytes body) {
    using Kind = SystemMessage::Kind;
    SystemMessage message;
    message.tick = tick;
    if (Matches(body, {0x7E, -1, 0x09, 0x01, kEnd}) ||
        Matches(body, {0x7E, -1, 0x09, 0x03, kEnd}) ||
        Matches(body, {0x41, -1, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, -1, kEnd}) ||
        Matches(body, {0x43, -1, 0x4C, 0x00, 0x00, 0x7E, 0x00, kEnd})) {
        message.kind = Kind::SystemOn;
        return message;
    }
    if (Matches(body, {0x7F, -1, 0x04, 0x01, -1, -1, kEnd})) {
        message.kind = Kind::MasterVolume;
        message.value = FourteenBits(body[4], body[5]);
        return message;
    }
    if (Matches(body, {0x7F, -1, 0x04, 0x03, -1, -1, kEnd})) {
        message.kind = Kind::MasterFineTuning;
        message.value = (FourteenBits(body[4], body[5]) - 8192) * 100.0 / 8192;
        return message;
    }
    if (Matches(body, {0x7F, -1, 0x04, 0x04, -1, -1, kEnd})) {
        message.kind = Kind::MasterCoarseTuning;
        message.value = (body[5] & 0x7F) - 64;
        return message;
    }
    if (Matches(body, {0x41, -1, 0x42, 0x12, 0x40, -1, 0x15, -1, -1, kEnd}) &&
        (body[5] & 0xF0) == 0x10) {
        message.kind = Kind::RhythmPart;
        message.channel = ChannelOfGsPart(body[5]);
        message.value = body[7] != 0 ? 1 : 0; // drum maps 1 and 2 are both drums
        return message;
    }
    return std::nullopt;
}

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
                                     channel % 16 == kDrumChannelOfSixteen ? CHANNEL_TYPE_DRUM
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
