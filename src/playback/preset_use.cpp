// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/preset_use.h"

#include "playback/playable_cursor.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmo {

namespace {

constexpr int kChannels = 16;
constexpr int kBankSelect = 0;

// Calls onChannel(status, data1, data2) and onText(text) for each event of a play, in order.
template <typename OnChannel, typename OnText>
void ForEachChannelOrText(const std::vector<std::uint8_t>& playable, OnChannel onChannel,
                          OnText onText) {
    PlayableCursor cursor(playable);
    while (const auto event = cursor.Next()) {
        const std::uint8_t status = event->bytes[0];
        if (status == 0xFF && event->bytes[1] == 0x01) {
            onText(std::string(event->data.begin(), event->data.end()));
        } else if (status < 0xF0) {
            onChannel(status, event->data[0], event->data.size() > 1 ? event->data[1] : 0);
        }
    }
}

class PresetList {
public:
    explicit PresetList(const std::function<bool(PresetKey)>& exists) : exists_(exists) {}

    // As the synthesizer's program change finds a preset, falling back when it is missing.
    void AddMelodic(int bank, int program) {
        for (const PresetKey key : {PresetKey{bank, program}, PresetKey{0, program}, PresetKey{}}) {
            if (exists_(key)) {
                Add(key);
                return;
            }
        }
    }
    void AddDrums(int program) {
        for (const PresetKey key : {PresetKey{kDrumBank, program}, PresetKey{kDrumBank, 0}}) {
            if (exists_(key)) {
                Add(key);
                return;
            }
        }
    }
    std::vector<PresetKey> Take() { return std::move(keys_); }

private:
    void Add(PresetKey key) {
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
            keys_.push_back(key);
        }
    }

    const std::function<bool(PresetKey)>& exists_;
    std::vector<PresetKey> keys_;
};

} // namespace

std::vector<PresetKey> PresetsPlayedBy(const SmfFile& file,
                                       const std::function<bool(PresetKey)>& exists) {
    // Parts that a message makes drums or a normal part may be either.
    std::array<bool, kChannels> mayBeDrums{}, mayBeMelodic{};
    mayBeMelodic.fill(true);
    mayBeDrums[kDrumChannel] = true;
    mayBeMelodic[kDrumChannel] = false;
    for (const SystemMessage& message : file.systemMessages) {
        if (message.kind == SystemMessage::Kind::RhythmPart) {
            mayBeDrums[message.channel % kChannels] = true;
            mayBeMelodic[message.channel % kChannels] = true;
        }
    }
    PresetList presets(exists);
    // A new play starts from a reset synthesizer: the first program of the first bank everywhere
    // but on the drum channel.
    presets.AddMelodic(0, 0);
    presets.AddDrums(0);
    std::array<int, kChannels> bank{};
    std::array<int, kChannels> program{};
    SystemMessage::System system = SystemMessage::System::Gm;
    ForEachChannelOrText(
        file.playable,
        [&](std::uint8_t status, std::uint8_t first, std::uint8_t second) {
            const int channel = status & 0x0F;
            if ((status & 0xF0) == 0xB0 && first == kBankSelect) {
                bank[channel] = second;
            } else if ((status & 0xF0) == 0xC0) {
                program[channel] = first;
                // After a GM2 or XG system on, the bank makes the part drums or not, and
                // it stays so for the program changes after it.
                const DrumBank made = DrumBankOf(system, bank[channel]);
                mayBeDrums[channel] = mayBeDrums[channel] || made == DrumBank::Drums;
                mayBeMelodic[channel] = mayBeMelodic[channel] || made == DrumBank::Melodic;
                if (mayBeMelodic[channel] && made != DrumBank::Drums) {
                    presets.AddMelodic(bank[channel], first);
                }
                if (mayBeDrums[channel] && made != DrumBank::Melodic) {
                    presets.AddDrums(first);
                }
            }
        },
        [&](const std::string& text) {
            // A system message's number: a part made a drum part keeps its program. An
            // empty text only bridges a gap wider than one delta holds.
            if (text.empty()) {
                return;
            }
            const std::size_t number = std::stoul(text);
            if (number >= file.systemMessages.size()) {
                return;
            }
            const SystemMessage& message = file.systemMessages[number];
            if (message.kind == SystemMessage::Kind::SystemOn) {
                bank.fill(0);
                program.fill(0);
                system = message.system;
            } else if (message.kind == SystemMessage::Kind::RhythmPart) {
                const int channel = message.channel % kChannels;
                presets.AddDrums(program[channel]);
                presets.AddMelodic(bank[channel], program[channel]);
            }
        });
    return presets.Take();
}

} // namespace velmo
