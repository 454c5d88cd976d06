// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_messages.h"

#include <algorithm>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Recognises system exclusive messages by comparing their bytes with fixed patterns, and decodes
// their data into a SystemMessage. RecogniseSystemMessage leaves the matching to RecogniseMeaning,
// then adds the raw bytes; a body that fits no pattern gives nothing. Patterns include the closing
// F7, so a body without it is not recognised. DrumBankOf works apart from this, mapping a system
// and bank to a kind of part.
constexpr std::uint8_t kEnd = 0xF7;

// The equal length keeps std::equal inside body and lets callers index it by pattern position
// after a match. Besides the device number, -1 also stands for data and checksum bytes.
bool Matches(Bytes body, std::initializer_list<int> pattern) {
    // -1 in the pattern: any device number
    if (body.size() != pattern.size()) {
        return false;
    }
    return std::equal(pattern.begin(), pattern.end(), body.begin(),
                      [](int want, std::uint8_t have) { return want < 0 || want == have; });
}

// Seven bits come from each byte: low 0x00 with high 0x40 gives 8192, and twice 0x7F gives 16383.
int FourteenBits(std::uint8_t low, std::uint8_t high) {
    return (high & 0x7F) << 7 | (low & 0x7F);
}

// The GS part number of an address (40 1x ..) as a channel: part 10 is 0, parts 1 to 9 follow.
int ChannelOfGsPart(std::uint8_t part) {
    // Only the low four bits name the part: 0x10 gives channel 9, 0x11 channel 0, 0x19 channel 8,
    // and 0x1A stays 10.
    part &= 0x0F;
    if (part == 0) {
        return kDrumChannel;
    }
    return part <= 9 ? part - 1 : part;
}

std::optional<SystemMessage> RecogniseMeaning(std::uint64_t tick, Bytes body) {
    using Kind = SystemMessage::Kind;
    SystemMessage message;
    message.tick = tick;
    using System = SystemMessage::System;
    // Holds for the four system-on patterns that follow; later branches overwrite it.
    message.kind = Kind::SystemOn;
    if (Matches(body, {0x7E, -1, 0x09, 0x01, kEnd})) {
        message.system = System::Gm;
        return message;
    }
    if (Matches(body, {0x7E, -1, 0x09, 0x03, kEnd})) {
        message.system = System::Gm2;
        return message;
    }
    if (Matches(body, {0x41, -1, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, -1, kEnd})) {
        message.system = System::Gs;
        return message;
    }
    if (Matches(body, {0x43, -1, 0x4C, 0x00, 0x00, 0x7E, 0x00, kEnd})) {
        message.system = System::Xg;
        return message;
    }
    if (Matches(body, {0x7F, -1, 0x04, 0x01, -1, -1, kEnd})) {
        message.kind = Kind::MasterVolume;
        message.value = FourteenBits(body[4], body[5]);
        return message;
    }
    if (Matches(body, {0x7F, -1, 0x04, 0x03, -1, -1, kEnd})) {
        message.kind = Kind::MasterFineTuning;
        // 8192 is the centre and gives 0 cents; 0 gives -100 and 16383 about 99.99.
        message.value = (FourteenBits(body[4], body[5]) - 8192) * 100.0 / 8192;
        return message;
    }
    if (Matches(body, {0x7F, -1, 0x04, 0x04, -1, -1, kEnd})) {
        message.kind = Kind::MasterCoarseTuning;
        // Only the high byte counts: 0x40 gives 0 semitones, 0x00 gives -64.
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
    // GS scale tuning: 40 1x 40 to 4B, a byte for each key from there, checksum, F7.
    if (body.size() >= 10 && body[0] == 0x41 && body[2] == 0x42 && body[3] == 0x12 &&
        body[4] == 0x40 && (body[5] & 0xF0) == 0x10 && body[6] >= 0x40 && body[6] <= 0x4B &&
        body.back() == kEnd) {
        const int firstKey = body[6] - 0x40;
        // Drops seven leading bytes, the checksum and F7; the minimum size of 10 leaves at least
        // one value.
        const Bytes values = body.subspan(7, body.size() - 9);
        // Keeps firstKey + i within the octave's twelve entries: from key 11, one value fits and
        // two are refused.
        if (firstKey + values.size() <= 12) {
            message.kind = Kind::ScaleTuning;
            message.channel = ChannelOfGsPart(body[5]);
            message.scale.firstKey = firstKey;
            message.scale.count = static_cast<int>(values.size());
            for (std::size_t i = 0; i < values.size(); ++i) {
                message.scale.cents[i] = static_cast<std::int8_t>((values[i] & 0x7F) - 64);
            }
            return message;
        }
    }
    return std::nullopt;
}

} // namespace

// Gm and Gs reach the final return, so a program change leaves the channel's type alone.
DrumBank DrumBankOf(SystemMessage::System system, int bankMsb) {
    using System = SystemMessage::System;
    if (system == System::Gm2) {
        return bankMsb == 120   ? DrumBank::Drums
               : bankMsb == 121 ? DrumBank::Melodic
                                : DrumBank::Unchanged;
    }
    if (system == System::Xg) {
        return bankMsb == 126 || bankMsb == 127 ? DrumBank::Drums
               : bankMsb == 0                   ? DrumBank::Melodic
                                                : DrumBank::Unchanged;
    }
    return DrumBank::Unchanged;
}

std::optional<SystemMessage> RecogniseSystemMessage(std::uint64_t tick, Bytes body) {
    std::optional<SystemMessage> message = RecogniseMeaning(tick, body);
    if (message) {
        // The message gets its own copy, so it does not depend on the caller's buffer.
        message->body.assign(body.begin(), body.end());
    }
    return message;
}

} // namespace velmo
