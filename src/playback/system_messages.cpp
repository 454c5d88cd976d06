// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_messages.h"

#include <algorithm>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kEnd = 0xF7;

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
        return kDrumChannel;
    }
    return part <= 9 ? part - 1 : part;
}

std::optional<SystemMessage> RecogniseMeaning(std::uint64_t tick, Bytes body) {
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

} // namespace

std::optional<SystemMessage> RecogniseSystemMessage(std::uint64_t tick, Bytes body) {
    std::optional<SystemMessage> message = RecogniseMeaning(tick, body);
    if (message) {
        message->body.assign(body.begin(), body.end());
    }
    return message;
}

} // namespace velmo
