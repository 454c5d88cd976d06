// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/playable_cursor.h"

#include <algorithm>

namespace velmo {

namespace {

// Steps through the bytes of a single-track play and yields its events while adding up their delta
// times. Next reads a delta, then the event it belongs to, and leaves at_ on the following delta,
// so Tick gives the time of the event just returned. The spans handed out point into the caller's
// bytes, which must outlive them.
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kSysEx = 0xF0;
constexpr std::uint8_t kEndOfTrack = 0x2F;

} // namespace

PlayableCursor::PlayableCursor(std::span<const std::uint8_t> playable) : bytes_(playable) {
    // A header of 14 bytes, then the track's chunk head of 8.
    at_ = std::min<std::size_t>(22, bytes_.size());
}

std::uint16_t PlayableCursor::TicksPerQuarter() const {
    // The high byte comes first: 01 E0 gives 1 * 256 + 224 = 480.
    return bytes_.size() >= 14 ? static_cast<std::uint16_t>(bytes_[12] << 8 | bytes_[13]) : 96;
}

std::optional<PlayableCursor::Event> PlayableCursor::Next() {
    if (at_ >= bytes_.size()) {
        return std::nullopt;
    }
    tick_ += Number();
    const std::size_t start = at_;
    const std::uint8_t status = bytes_[at_++];
    std::size_t dataStart = at_;
    if (status == kMeta || status == kSysEx) {
        const bool meta = status == kMeta;
        const std::uint8_t type = meta ? bytes_[at_++] : 0;
        const std::uint32_t length = Number();
        dataStart = at_;
        at_ += length;
        if (meta && type == kEndOfTrack) {
            // Moves to the end so that a further call returns nothing too.
            at_ = bytes_.size();
            return std::nullopt;
        }
    } else {
        at_ += (status & 0xE0) == 0xC0 ? 1 : 2; // program change and pressure: one data byte
    }
    return Event{bytes_.subspan(start, at_ - start), bytes_.subspan(dataStart, at_ - dataStart)};
}

std::uint32_t PlayableCursor::Number() {
    std::uint32_t value = 0;
    std::uint8_t part = 0;
    do {
        part = bytes_[at_++];
        // Seven bits a byte, highest first: 81 48 gives 1 * 128 + 72 = 200.
        value = value << 7 | (part & 0x7F);
    } while ((part & 0x80) != 0);
    return value;
}

void ForEachPlayableEvent(std::span<const std::uint8_t> playable,
                          FunctionRef<void(std::uint64_t, std::span<const std::uint8_t>)> visit) {
    PlayableCursor cursor(playable);
    while (const auto event = cursor.Next()) {
        visit(cursor.Tick(), event->bytes);
    }
}

} // namespace velmo
