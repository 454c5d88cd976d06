// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/damage_notes.h"
#include "playback/system_messages.h"
#include "playback/tempo_map.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace velmo {

// Collects the events worth playing, each encoded whole, from every track of a file.
class EventCollector {
public:
    // keep: false for a reader that only looks ahead, which keeps nothing.
    explicit EventCollector(bool keep = true) : keep_(keep) {}

    void Add(std::uint64_t tick, std::initializer_list<std::uint8_t> head,
             std::span<const std::uint8_t> body = {});
    void AddSysEx(std::uint64_t tick, std::span<const std::uint8_t> body);
    // Stands in the play as a text event holding its number, which the device's player hands on
    // in its place among the other events.
    void AddSystemMessage(const SystemMessage& message);
    void AddTempo(std::uint64_t tick, std::uint32_t tempo);

    // How much has been collected, to go back to.
    struct Mark {
        std::size_t events, pool, systemMessages, tempos;
    };
    Mark Marked() const;
    // Forgets what was collected after the mark.
    void Rewind(const Mark& mark);

    // One track with all events in time order; at equal ticks earlier tracks come first.
    std::vector<std::uint8_t> Track(std::uint64_t endTick);
    const std::vector<TempoMap::Change>& Tempos() const { return tempos_; }
    const std::vector<SystemMessage>& SystemMessages() const { return systemMessages_; }

private:
    struct Event {
        std::uint64_t tick;
        std::size_t offset; // into the event pool
        std::size_t length;
    };

    std::vector<Event> events_;
    std::vector<SystemMessage> systemMessages_;
    std::vector<std::uint8_t> pool_;
    std::vector<TempoMap::Change> tempos_;
    bool keep_;
};

// A track's tag at `at`, or one with a byte damaged, with room for its length.
bool IsTrackTagAt(std::span<const std::uint8_t> bytes, std::size_t at);
// A chunk's head at `at`: a tag of four letters, or a track's.
bool IsChunkHeadAt(std::span<const std::uint8_t> bytes, std::size_t at);

// Where damage is, for a note: number is the track's, from 1; offset is into the file.
std::string InTrack(int number, std::size_t offset);

// A delta read just after a stray byte was passed over: when it puts the rest of its track far
// past the rest of the piece, its bytes were the next event's own (the stray stood where that
// event's status byte was due).
struct DeltaAfterSkip {
    int track;          // from 1
    std::size_t offset; // into the file
    std::uint32_t ticks;
};

// Reads the events of one track chunk, resynchronising after damage: a status byte where a data
// byte is due ends the event cut short and starts the next one; stray system bytes and data bytes
// without a status are passed over. Every byte passed over is noted.
class TrackParser {
public:
    struct Place {
        std::size_t start;       // of the track's events, into the file
        std::size_t limit;       // the parser reads no further
        std::size_t declaredEnd; // where the chunk's length says the track ends
        int number;              // the track's, from 1
    };
    struct End {
        std::uint64_t tick;
        std::size_t offset; // after its last byte read
    };

    // eventsWithoutDelta: offsets at which an event begins without a delta of its own.
    TrackParser(std::span<const std::uint8_t> file, Place place, std::uint64_t startTick,
                const std::set<std::size_t>& eventsWithoutDelta);

    // Adds the track's events to the collector (tempo changes only when keepTempo).
    End Parse(EventCollector& events, bool keepTempo, DamageNotes& skipped,
              std::vector<DeltaAfterSkip>& deltasAfterSkips);

private:
    void ParseEvents(EventCollector& events, bool keepTempo, DamageNotes& skipped,
                     std::vector<DeltaAfterSkip>& deltasAfterSkips);
    void ParseEvent(EventCollector& events, bool keepTempo, DamageNotes& skipped);
    // Whether the status byte at strayAt, where the event from leadAt wants a data byte, is a
    // stray inside that event rather than the start of the next one; statusBefore: the running
    // status before the event.
    bool SkipsStrayInside(std::size_t leadAt, std::size_t strayAt, std::uint8_t statusBefore) const;
    bool WeighStrayInside(std::size_t leadAt, std::size_t strayAt, std::uint8_t statusBefore) const;
    // Whether the stray system byte just passed over stood where the next event's status was
    // due, so that the event has no delta of its own.
    bool EventFollowsStrayAt();
    bool IsTrackHeaderAt(std::size_t at) const;
    // The damage met in the next few events, and the ticks they take, when reading goes on
    // from `from` so.
    struct Ahead {
        std::uint64_t damage;
        std::uint64_t ticks;
    };
    Ahead ReadAhead(std::size_t from, bool withoutDelta, std::size_t ignoredAt) const;
    void AddSysEx(EventCollector& events, const std::vector<std::uint8_t>& body);
    std::string Where(std::size_t at) const { return InTrack(place_.number, at); }
    std::uint8_t Byte();
    std::uint8_t DataByte();
    std::uint32_t VariableLength();
    std::span<const std::uint8_t> Block();

    std::span<const std::uint8_t> file_;
    Place place_;
    const std::set<std::size_t>& eventsWithoutDelta_;
    std::size_t at_;
    std::size_t eventStart_;
    std::uint64_t eventTick_ = 0;
    std::uint64_t tick_;
    std::uint8_t runningStatus_ = 0;
    std::vector<std::uint8_t> dividedSysEx_; // the packets so far of a divided message
    bool inDividedSysEx_ = false;
    bool withoutDelta_ = false; // the next event's status stands where a stray byte was
    bool afterSkip_ = false;    // a stray system byte was passed over just now
    bool endOfTrack_ = false;
    std::size_t ignoredAt_ = SIZE_MAX; // a stray byte inside an event, read past
    bool probing_ = false;             // a copy that reads ahead to weigh a stray byte
    std::size_t eventBudget_ = SIZE_MAX;
    struct StrayReading {
        int pattern = -1; // the stray byte and the one after it
        bool eventFollows = false;
    };
    StrayReading lastStray_;
    struct StrayInsideReading {
        std::uint32_t pattern = UINT32_MAX; // the event's first byte, the stray, the one after
        bool skipped = false;
    };
    mutable StrayInsideReading lastStrayInside_;
};

} // namespace velmo
