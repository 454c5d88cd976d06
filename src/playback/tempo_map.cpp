// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/tempo_map.h"

#include <algorithm>

namespace velmo {

// Turns tempo changes into segments in tick order, each holding the time at which it starts, so
// that a lookup needs one binary search and one multiplication. The constructor times each new
// segment by asking MicrosecondsAt about those already built.
TempoMap::TempoMap(std::uint16_t ticksPerQuarter, std::vector<Change> changes)
    : ticksPerQuarter_(std::max<std::uint16_t>(ticksPerQuarter, 1)) {
    // A stable sort keeps the given order at equal ticks, and the loop below lets the later one
    // overwrite.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.tick < b.tick; });
    // Starting at tick 0, this segment guarantees that a lookup finds one at or before its tick.
    segments_.push_back({0, 0.0, kDefaultTempo});
    for (const Change& change : changes) {
        Segment& last = segments_.back();
        if (change.tick == last.startTick) {
            last.microsecondsPerQuarter = change.microsecondsPerQuarter;
            continue;
        }
        // With 480 ticks per quarter, a change at tick 960 starts at 1,000,000 microseconds.
        segments_.push_back(
            {change.tick, MicrosecondsAt(change.tick), change.microsecondsPerQuarter});
    }
}

double TempoMap::MicrosecondsAt(std::uint64_t tick) const {
    auto after =
        std::upper_bound(segments_.begin(), segments_.end(), tick,
                         [](std::uint64_t t, const Segment& s) { return t < s.startTick; });
    const Segment& segment = *(after - 1);
    return segment.startMicroseconds + static_cast<double>(tick - segment.startTick) *
                                           segment.microsecondsPerQuarter / ticksPerQuarter_;
}

} // namespace velmo
