// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/smf_track_parser.h"

#include "playback/smf_track_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::string Hex(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[value >> 4], kDigits[value & 0xF]};
}

std::string CountOf(std::size_t count, const char* what) {
    return std::to_string(count) + ' ' + what + (count == 1 ? "" : "s");
}

// Bytes of a channel message after its status byte.
int DataLength(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

// Data bytes that follow a system common or real-time status byte (F0 and F7 begin system
// exclusive blocks in a file, FF a meta event).
int SystemDataLength(std::uint8_t status) {
    switch (status) {
    case 0xF1: // MIDI time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position pointer
        return 2;
    default:
        return 0;
    }
}

// Where a track ends before its last event is complete.
struct TrackCutShort {};

// A status byte where an event's data byte or a meta event's type was due.
struct StrayStatus {
    std::size_t at;
};

// A delta of more than four bytes.
struct OverlongNumber {};

} // namespace

bool IsTrackTagAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    static constexpr char kTag[] = "MTrk";
    if (bytes.size() - at < 8) {
        return false;
    }
    int same = 0;
    for (int i = 0; i < 4; ++i) {
        same += bytes[at + i] == kTag[i] ? 1 : 0;
    }
    return same >= 3;
}

bool IsChunkHeadAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (bytes.size() - at < 8) {
        return false;
    }
    return IsTrackTagAt(bytes, at) ||
           std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                       [](std::uint8_t c) { return std::isalpha(c) != 0; });
}

std::string InTrack(int number, std::size_t offset) {
    return "track " + std::to_string(number) + ", byte " + std::to_string(offset);
}

void EventCollector::Add(std::uint64_t tick, std::initializer_list<std::uint8_t> head, Bytes body) {
    if (!keep_) {
        return;
    }
    events_.push_back({tick, pool_.size(), head.size() + body.size()});
    pool_.insert(pool_.end(), head.begin(), head.end());
    pool_.insert(pool_.end(), body.begin(), body.end());
}

void EventCollector::AddSysEx(std::uint64_t tick, Bytes body) {
    if (!keep_) {
        return;
    }
    const std::size_t start = pool_.size();
    pool_.push_back(0xF0);
    AppendVariableLength(pool_, static_cast<std::uint32_t>(body.size()));
    pool_.insert(pool_.end(), body.begin(), body.end());
    events_.push_back({tick, start, pool_.size() - start});
}

void EventCollector::AddSystemMessage(const SystemMessage& message) {
    if (!keep_) {
        return;
    }
    const std::string number = std::to_string(systemMessages_.size());
    Add(message.tick, {0xFF, 0x01, static_cast<std::uint8_t>(number.size())},
        Bytes(reinterpret_cast<const std::uint8_t*>(number.data()), number.size()));
    systemMessages_.push_back(message);
}

void EventCollector::AddTempo(std::uint64_t tick, std::uint32_t tempo) {
    if (!keep_) {
        return;
    }
    Add(tick, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
               static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)});
    tempos_.push_back({tick, tempo});
}

EventCollector::Mark EventCollector::Marked() const {
    return {events_.size(), pool_.size(), systemMessages_.size(), tempos_.size()};
}

void EventCollector::Rewind(const Mark& mark) {
    events_.resize(mark.events);
    pool_.resize(mark.pool);
    systemMessages_.resize(mark.systemMessages);
    tempos_.resize(mark.tempos);
}

std::vector<std::uint8_t> EventCollector::Track(std::uint64_t endTick) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    SmfTrackWriter writer;
    for (const Event& event : events_) {
        writer.Append(event.tick, Bytes(pool_).subspan(event.offset, event.length));
    }
    return writer.Finish(endTick);
}

TrackParser::TrackParser(Bytes file, Place place, std::uint64_t startTick,
                         const std::set<std::size_t>& eventsWithoutDelta)
    : file_(file), place_(place), eventsWithoutDelta_(eventsWithoutDelta), at_(place.start),
      eventStart_(place.start), tick_(startTick) {}

TrackParser::End TrackParser::Parse(EventCollector& events, bool keepTempo, DamageNotes& skipped,
                                    std::vector<DeltaAfterSkip>& deltasAfterSkips) {
    try {
        ParseEvents(events, keepTempo, skipped, deltasAfterSkips);
    } catch (const TrackCutShort&) {
        // Plays up to its last whole event, as other players do.
        tick_ = eventTick_;
        skipped.Add([&] { return Where(eventStart_) + ": the track ends inside an event"; });
    }
    return {tick_, at_};
}

void TrackParser::ParseEvents(EventCollector& events, bool keepTempo, DamageNotes& skipped,
                              std::vector<DeltaAfterSkip>& deltasAfterSkips) {
    while (at_ < place_.limit && eventBudget_ > 0) {
        --eventBudget_;
        // A track ends where its declared length ends when a chunk begins there; read on past
        // a length that ended early, it never runs into the next track.
        if ((at_ == place_.declaredEnd && IsChunkHeadAt(file_, at_)) ||
            (at_ >= place_.declaredEnd && IsTrackHeaderAt(at_))) {
            return;
        }
        eventStart_ = at_;
        eventTick_ = tick_;
        const bool afterSkip = afterSkip_;
        afterSkip_ = false;
        if (eventsWithoutDelta_.contains(at_)) {
            withoutDelta_ = false;
            if (!probing_) {
                skipped.Add([&] {
                    return Where(at_) +
                           ": what reads as a delta after a skipped byte, longer than the rest "
                           "of the piece, read as an event";
                });
            }
        } else if (withoutDelta_) {
            withoutDelta_ = false;
        } else {
            try {
                const std::uint32_t delta = VariableLength();
                tick_ += delta;
                if (afterSkip && delta > 0) {
                    deltasAfterSkips.push_back({place_.number, eventStart_, delta});
                }
            } catch (const OverlongNumber&) {
                skipped.Add([&] {
                    return Where(eventStart_) + ": a delta longer than four bytes, its first "
                                                "byte skipped";
                });
                at_ = eventStart_ + 1;
                afterSkip_ = true;
                continue;
            }
        }
        const std::uint8_t runningStatus = runningStatus_;
        const std::size_t leadAt = at_;
        bool strayInsideSkipped = false; // one per event: only one byte is read past
        for (;;) {
            try {
                ParseEvent(events, keepTempo, skipped);
            } catch (const OverlongNumber&) {
                skipped.Add([&] {
                    return Where(leadAt) + ": a length longer than four bytes, its event skipped";
                });
                at_ = leadAt + 1;
            } catch (const StrayStatus& stray) {
                runningStatus_ = runningStatus;
                if (!strayInsideSkipped && SkipsStrayInside(leadAt, stray.at, runningStatus)) {
                    strayInsideSkipped = true;
                    // One stray byte inside the event: the event goes on after it.
                    skipped.Add([&] {
                        return Where(stray.at) + ": status byte " + Hex(file_[stray.at]) +
                               " inside an event skipped";
                    });
                    ignoredAt_ = stray.at;
                    at_ = leadAt;
                    continue;
                }
                // The event cut short is passed over; the status byte that cut it starts the
                // next one.
                skipped.Add([&] {
                    return Where(leadAt) + ": an event cut short by status byte " +
                           Hex(file_[stray.at]) + ", " + CountOf(stray.at - leadAt, "byte") +
                           " skipped";
                });
                at_ = stray.at;
                withoutDelta_ = true;
            }
            break;
        }
        if (endOfTrack_) {
            return;
        }
    }
    // a track without End of Track ends with its last event
}

void TrackParser::ParseEvent(EventCollector& events, bool keepTempo, DamageNotes& skipped) {
    const std::size_t leadAt = at_;
    const std::uint8_t lead = Byte();
    if (lead == 0xFF) {
        if (at_ < place_.limit && file_[at_] >= 0x80) {
            throw StrayStatus{at_}; // a meta event's type is below 0x80
        }
        const std::uint8_t type = Byte();
        const Bytes data = Block();
        if (type == 0x2F) {
            endOfTrack_ = true; // whatever follows it is not part of the track
            return;
        }
        if (type == 0x51 && data.size() >= 3 && keepTempo) {
            const std::uint32_t tempo = data[0] << 16 | data[1] << 8 | data[2];
            events.AddTempo(tick_, std::max<std::uint32_t>(tempo, 1));
        }
    } else if (lead == 0xF0 || lead == 0xF7) {
        const Bytes data = Block();
        // A message may come divided: F0 with the first packet, then F7 packets up to the one
        // that ends in F7. An F7 block outside one is an escape, not sent.
        if (lead == 0xF0) {
            dividedSysEx_.assign(data.begin(), data.end());
            inDividedSysEx_ = true;
        } else if (inDividedSysEx_) {
            dividedSysEx_.insert(dividedSysEx_.end(), data.begin(), data.end());
        }
        if (inDividedSysEx_ && !dividedSysEx_.empty() && dividedSysEx_.back() == 0xF7) {
            AddSysEx(events, dividedSysEx_);
            inDividedSysEx_ = false;
        }
    } else if (lead >= 0xF0) {
        // A system common or real-time message has no place in a file: it is passed over with
        // its data bytes, and running status goes on across it.
        int dataBytes = 0;
        while (dataBytes < SystemDataLength(lead) && at_ < place_.limit && file_[at_] < 0x80) {
            ++at_;
            ++dataBytes;
        }
        skipped.Add([&] {
            return Where(leadAt) + ": system message " + Hex(lead) + " with " +
                   CountOf(dataBytes, "data byte") + " skipped";
        });
        withoutDelta_ = EventFollowsStrayAt();
        afterSkip_ = !withoutDelta_;
    } else if (lead < 0x80 && runningStatus_ == 0) {
        // Data without a status to give it meaning: passed over up to the next status byte,
        // which starts an event of its own.
        while (at_ < place_.limit && file_[at_] < 0x80) {
            ++at_;
        }
        skipped.Add([&] {
            return Where(leadAt) + ": " + CountOf(at_ - leadAt, "data byte") +
                   " without a status byte skipped";
        });
        withoutDelta_ = true;
    } else {
        const std::uint8_t status = lead < 0x80 ? runningStatus_ : lead;
        if (lead < 0x80) {
            --at_;
        }
        runningStatus_ = status;
        const std::uint8_t first = DataByte();
        if (DataLength(status) == 1) {
            events.Add(tick_, {status, first});
        } else {
            events.Add(tick_, {status, first, DataByte()});
        }
    }
}

void TrackParser::AddSysEx(EventCollector& events, const std::vector<std::uint8_t>& body) {
    if (const auto message = RecogniseSystemMessage(tick_, body)) {
        events.AddSystemMessage(*message);
    } else {
        events.AddSysEx(tick_, body);
    }
}

bool TrackParser::IsTrackHeaderAt(std::size_t at) const {
    return file_.size() - at >= 4 && std::memcmp(file_.data() + at, "MTrk", 4) == 0;
}

TrackParser::Ahead TrackParser::ReadAhead(std::size_t from, bool withoutDelta,
                                          std::size_t ignoredAt) const {
    // A few events, in a few bytes, tell one reading from the other; looking further would make
    // a file of many strays slow to read.
    constexpr std::size_t kEvents = 8;
    constexpr std::size_t kBytes = 128;
    Place near = place_;
    near.limit = std::min(place_.limit, from + kBytes);
    TrackParser probe(file_, near, tick_, eventsWithoutDelta_);
    probe.probing_ = true;
    probe.eventBudget_ = kEvents;
    probe.at_ = from;
    probe.withoutDelta_ = withoutDelta;
    probe.ignoredAt_ = ignoredAt;
    probe.runningStatus_ = runningStatus_;
    probe.inDividedSysEx_ = inDividedSysEx_;
    EventCollector events(false);
    DamageNotes skipped(0);
    std::vector<DeltaAfterSkip> deltas;
    std::uint64_t damage = 0;
    try {
        probe.ParseEvents(events, false, skipped, deltas);
    } catch (const TrackCutShort&) {
        // Reaching the end of what is looked at is no damage; the track's own end is.
        damage = near.limit == place_.limit ? 1 : 0;
    }
    return {damage + skipped.Count(), probe.tick_ - tick_};
}

bool TrackParser::SkipsStrayInside(std::size_t leadAt, std::size_t strayAt,
                                   std::uint8_t statusBefore) const {
    if (probing_ || strayAt + 1 >= place_.limit || file_[strayAt + 1] >= 0x80) {
        return false;
    }
    // A stray met as the last one was is read as that one was.
    const std::uint32_t pattern = static_cast<std::uint32_t>(file_[leadAt]) << 24 |
                                  file_[strayAt] << 16 | file_[strayAt + 1] << 8 | statusBefore;
    if (pattern != lastStrayInside_.pattern) {
        lastStrayInside_ = {pattern, WeighStrayInside(leadAt, strayAt, statusBefore)};
    }
    return lastStrayInside_.skipped;
}

bool TrackParser::WeighStrayInside(std::size_t leadAt, std::size_t strayAt,
                                   std::uint8_t statusBefore) const {
    // Whichever reading meets less damage in the events that follow is taken.
    const std::uint64_t skippingStray = ReadAhead(leadAt, true, strayAt).damage;
    const std::uint64_t startingWithStray = ReadAhead(strayAt, true, ignoredAt_).damage;
    if (skippingStray != startingWithStray) {
        return skippingStray < startingWithStray;
    }
    // Both read cleanly: the event goes on when it keeps to the channel the track was on and
    // the stray does not. Otherwise the stray starts an event of its own.
    auto channelOf = [](std::uint8_t status) { return status < 0xF0 ? status & 0x0F : -1; };
    const std::uint8_t lead = file_[leadAt] >= 0x80 ? file_[leadAt] : statusBefore;
    const int channel = channelOf(statusBefore);
    return statusBefore != 0 && channel >= 0 && channelOf(lead) == channel &&
           channelOf(file_[strayAt]) != channel;
}

bool TrackParser::EventFollowsStrayAt() {
    if (probing_ || at_ >= place_.limit) {
        return false;
    }
    // A stray byte may have its own delta, as recorded real-time messages do, or stand where
    // an event's status byte was due: whichever reading meets less damage ahead is taken, and
    // of two as clean the one whose events come sooner (status bytes read as a delta make it
    // long). A stray followed as the last one was is read as that one was.
    const int pattern = file_[at_ - 1] << 8 | file_[at_];
    if (pattern != lastStray_.pattern) {
        const Ahead withoutDelta = ReadAhead(at_, true, ignoredAt_);
        const Ahead withDelta = ReadAhead(at_, false, ignoredAt_);
        lastStray_ = {pattern, std::pair(withoutDelta.damage, withoutDelta.ticks) <
                                   std::pair(withDelta.damage, withDelta.ticks)};
    }
    return lastStray_.eventFollows;
}

std::uint8_t TrackParser::Byte() {
    if (at_ == ignoredAt_) {
        ++at_;
    }
    // Read on past the declared length, a track still ends where the next one begins.
    if (at_ >= place_.limit || (at_ >= place_.declaredEnd && IsTrackHeaderAt(at_))) {
        throw TrackCutShort();
    }
    return file_[at_++];
}

std::uint8_t TrackParser::DataByte() {
    const std::uint8_t value = Byte();
    if (value >= 0x80) {
        throw StrayStatus{at_ - 1};
    }
    return value;
}

std::uint32_t TrackParser::VariableLength() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t part = Byte();
        value = value << 7 | (part & 0x7F);
        if ((part & 0x80) == 0) {
            return value;
        }
    }
    throw OverlongNumber();
}

Bytes TrackParser::Block() {
    const std::uint32_t length = VariableLength();
    if (length > place_.limit - at_) {
        throw TrackCutShort();
    }
    const Bytes block = file_.subspan(at_, length);
    at_ += length;
    return block;
}

} // namespace velmo
