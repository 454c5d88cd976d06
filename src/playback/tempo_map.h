// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace velmo {

// Converts ticks of a file with a ticks-per-quarter-note division to time, following its tempo
// changes; before the first change the tempo is 120 beats per minute.
class TempoMap {
public:
    static constexpr std::uint32_t kDefaultTempo = 500000; // microseconds per quarter note

    struct Change {
        std::uint64_t tick;
        std::uint32_t microsecondsPerQuarter;
    };

    // changes need not be sorted; at equal ticks the last one given wins.
    TempoMap(std::uint16_t ticksPerQuarter, std::vector<Change> changes);

    double MicrosecondsAt(std::uint64_t tick) const;

private:
    struct Segment {
        std::uint64_t startTick;
        double startMicroseconds;
        std::uint32_t microsecondsPerQuarter;
    };

    std::uint16_t ticksPerQuarter_;
    std::vector<Segment> segments_;
};

} // namespace velmo
