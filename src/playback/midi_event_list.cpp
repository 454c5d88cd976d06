// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_event_list.h"

#include "playback/playable_cursor.h"
#include "playback/tempo_map.h"

#include <array>
#include <string>

namespace velmo {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

// Turns the reader's playable data into a flat list of timed messages, in two passes. The first
// gathers the tempo changes, from which the tempo map is built; the second converts each event's
// tick to microseconds through that map and stores its bytes. Add puts all bytes into one pool,
// and each event refers to its part by offset and size.
constexpr std::uint8_t kTempo = 0x51;
constexpr std::uint8_t kText = 0x01;

} // namespace

MidiEventList::MidiEventList(const SmfFile& file) {
    const ByteSpan playable(file.playable);
    std::vector<TempoMap::Change> tempos;
    PlayableCursor tempoCursor(playable);
    while (const auto event = tempoCursor.Next()) {
        if (event->bytes[0] == 0xFF && event->bytes[1] == kTempo) {
            // Three bytes, highest first, give the microseconds per quarter note: 07 A1 20 is
            // 500000, or 120 beats a minute.
            tempos.push_back({tempoCursor.Tick(),
                              static_cast<std::uint32_t>(event->data[0] << 16 |
                                                         event->data[1] << 8 | event->data[2])});
        }
    }
    const TempoMap tempoMap(tempoCursor.TicksPerQuarter(), std::move(tempos));
    static constexpr std::array<std::uint8_t, 1> kSysExStart{0xF0};
    PlayableCursor cursor(playable);
    while (const auto event = cursor.Next()) {
        const double microseconds = tempoMap.MicrosecondsAt(cursor.Tick());
        const std::uint8_t status = event->bytes[0];
        if (status == 0xF0) {
            // The event's data lacks the leading F0, so it is put back as the head.
            Add(microseconds, Kind::SysEx, kSysExStart, event->data);
        } else if (status != 0xFF) {
            // Channel messages are stored whole, status byte included. Of the meta events, only a
            // non-empty text goes further.
            Add(microseconds, Kind::Channel, event->bytes);
        } else if (event->bytes[1] == kText && !event->data.empty()) {
            // A system message the reader took out, by its number.
            const std::size_t number =
                std::stoul(std::string(event->data.begin(), event->data.end()));
            // The text is a decimal index, so "12" picks systemMessages[12]; at throws if the
            // number is past the end.
            const SystemMessage& message = file.systemMessages.at(number);
            const Kind kind = message.kind == SystemMessage::Kind::MasterVolume ? Kind::MasterVolume
                              : message.kind == SystemMessage::Kind::SystemOn   ? Kind::SystemOn
                                                                                : Kind::SysEx;
            Add(microseconds, kind, kSysExStart, message.body);
        }
    }
    lengthMicroseconds_ = file.lengthMicroseconds;
}

void MidiEventList::Add(double microseconds, Kind kind, ByteSpan head, ByteSpan body) {
    // The offset is taken before the bytes go in: with 10 bytes pooled, a head of 1 and a body of
    // 5 give offset 10 and size 6. An offset stays valid when the pool reallocates, where a
    // pointer would not.
    events_.push_back({microseconds, static_cast<std::uint32_t>(bytes_.size()),
                       static_cast<std::uint32_t>(head.size() + body.size()), kind});
    bytes_.insert(bytes_.end(), head.begin(), head.end());
    bytes_.insert(bytes_.end(), body.begin(), body.end());
}

} // namespace velmo
