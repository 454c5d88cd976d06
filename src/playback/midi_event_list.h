// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/smf_reader.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velmo {

// The messages of a MIDI file as a MIDI port is sent them, in time order: channel messages and
// whole system exclusive messages (F0 up to F7), each at its time from the start.
class MidiEventList {
public:
    // What the sender needs to know of a message beyond its bytes.
    enum class Kind : std::uint8_t { Channel, SysEx, MasterVolume, SystemOn };
    struct Event {
        double microseconds;
        std::uint32_t offset; // into the byte pool
        std::uint32_t size;
        Kind kind;
    };

    explicit MidiEventList(const SmfFile& file);
    MidiEventList() = default;

    const std::vector<Event>& Events() const { return events_; }
    std::span<const std::uint8_t> Bytes(const Event& event) const {
        return std::span(bytes_).subspan(event.offset, event.size);
    }
    double LengthMicroseconds() const { return lengthMicroseconds_; }

private:
    void Add(double microseconds, Kind kind, std::span<const std::uint8_t> head,
             std::span<const std::uint8_t> body = {});

    std::vector<Event> events_;
    std::vector<std::uint8_t> bytes_;
    double lengthMicroseconds_ = 0;
};

} // namespace velmo
