// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/smf_reader.h"

#include "playback/playback_messages.h"
#include "playback/smf_error.h"
#include "playback/smf_track_writer.h"
#include "playback/tempo_map.h"
#include "store/readable_file.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

[[noreturn]] void Damaged(std::string detail) {
    throw SmfError(kDamagedMidiFileMessage, std::move(detail));
}

std::string At(std::size_t offset) {
    return "byte " + std::to_string(offset);
}

// number: the track's, from 1; offset: into the file.
std::string InTrack(int number, std::size_t offset) {
    return "track " + std::to_string(number) + ", " + At(offset);
}

std::string Hex(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[value >> 4], kDigits[value & 0xF]};
}

bool HasTag(Bytes bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

std::uint32_t BigEndian(Bytes bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

std::uint32_t LittleEndian32(Bytes bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The Standard MIDI File inside a RIFF RMID file, or the bytes themselves when not wrapped.
Bytes UnwrapRiff(Bytes bytes) {
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "RMID")) {
        return bytes;
    }
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::uint64_t size = LittleEndian32(bytes, at + 4);
        if (size > bytes.size() - at - 8) {
            Damaged(At(at) + ": the RIFF chunk runs past the end of the file");
        }
        if (HasTag(bytes, at, "data")) {
            return bytes.subspan(at + 8, size);
        }
        at += 8 + size + (size & 1); // chunks are padded to an even length
        if (at > bytes.size()) {
            break;
        }
    }
    throw SmfError(kNotMidiFileMessage);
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

struct Event {
    std::uint64_t tick;
    std::size_t offset; // into the event pool
    std::size_t length;
};

// Collects the events worth playing, each encoded whole, from every track of a file.
class EventCollector {
public:
    void Add(std::uint64_t tick, std::initializer_list<std::uint8_t> head, Bytes body = {}) {
        events_.push_back({tick, pool_.size(), head.size() + body.size()});
        pool_.insert(pool_.end(), head.begin(), head.end());
        pool_.insert(pool_.end(), body.begin(), body.end());
    }
    void AddSysEx(std::uint64_t tick, Bytes body) {
        const std::size_t start = pool_.size();
        pool_.push_back(0xF0);
        AppendVariableLength(pool_, static_cast<std::uint32_t>(body.size()));
        pool_.insert(pool_.end(), body.begin(), body.end());
        events_.push_back({tick, start, pool_.size() - start});
    }
    // Stands in the play as a text event holding its number, which the device's player hands on
    // in its place among the other events.
    void AddSystemMessage(const SystemMessage& message) {
        const std::string number = std::to_string(systemMessages_.size());
        Add(message.tick, {0xFF, 0x01, static_cast<std::uint8_t>(number.size())},
            Bytes(reinterpret_cast<const std::uint8_t*>(number.data()), number.size()));
        systemMessages_.push_back(message);
    }
    void AddTempo(std::uint64_t tick, std::uint32_t tempo) {
        Add(tick, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                   static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)});
        tempos_.push_back({tick, tempo});
    }

    // One track with all events in time order; at equal ticks earlier tracks come first.
    std::vector<std::uint8_t> Track(std::uint64_t endTick) {
        std::stable_sort(events_.begin(), events_.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        SmfTrackWriter writer;
        for (const Event& event : events_) {
            writer.Append(event.tick, Bytes(pool_).subspan(event.offset, event.length));
        }
        return writer.Finish(endTick);
    }
    const std::vector<TempoMap::Change>& Tempos() const { return tempos_; }
    const std::vector<SystemMessage>& SystemMessages() const { return systemMessages_; }

private:
    std::vector<Event> events_;
    std::vector<SystemMessage> systemMessages_;
    std::vector<std::uint8_t> pool_;
    std::vector<TempoMap::Change> tempos_;
};

// Where a track ends before its last event is complete.
struct TrackCutShort {};

class TrackParser {
public:
    // offset: where the track's bytes begin in the file; number: the track's, from 1.
    TrackParser(Bytes track, std::size_t offset, int number, std::uint64_t startTick)
        : track_(track), offset_(offset), number_(number), tick_(startTick) {}

    // Adds the track's events to the collector (tempo changes only when keepTempo) and answers
    // the tick of its end. What is passed over goes to skipped.
    std::uint64_t Parse(EventCollector& events, bool keepTempo, std::vector<std::string>& skipped) {
        try {
            ParseEvents(events, keepTempo, skipped);
        } catch (const TrackCutShort&) {
            // Plays up to its last whole event, as other players do.
            tick_ = eventTick_;
            skipped.push_back(Where(eventStart_) + ": the track ends inside an event");
        }
        return tick_;
    }

private:
    void ParseEvents(EventCollector& events, bool keepTempo, std::vector<std::string>& skipped) {
        std::uint8_t runningStatus = 0;
        std::vector<std::uint8_t> dividedSysEx; // the packets so far of a divided message
        bool inDividedSysEx = false;
        while (at_ < track_.size()) {
            eventStart_ = at_;
            eventTick_ = tick_;
            tick_ += VariableLength();
            const std::size_t leadAt = at_;
            const std::uint8_t lead = Byte();
            if (lead == 0xFF) {
                const std::uint8_t type = Byte();
                const Bytes data = Block();
                if (type == 0x2F) {
                    return; // whatever follows the End of Track is not part of it
                }
                if (type == 0x51 && data.size() >= 3 && keepTempo) {
                    events.AddTempo(tick_, std::max<std::uint32_t>(BigEndian(data, 0, 3), 1));
                }
            } else if (lead == 0xF0 || lead == 0xF7) {
                const Bytes data = Block();
                // A message may come divided: F0 with the first packet, then F7 packets up to
                // the one that ends in F7. An F7 block outside one is an escape, not sent.
                if (lead == 0xF0) {
                    dividedSysEx.assign(data.begin(), data.end());
                    inDividedSysEx = true;
                } else if (inDividedSysEx) {
                    dividedSysEx.insert(dividedSysEx.end(), data.begin(), data.end());
                }
                if (inDividedSysEx && !dividedSysEx.empty() && dividedSysEx.back() == 0xF7) {
                    AddSysEx(events, dividedSysEx);
                    inDividedSysEx = false;
                }
            } else if (lead >= 0xF0) {
                // A system common or real-time message has no place in a file: it is passed
                // over with its data bytes, and running status goes on across it.
                int dataBytes = 0;
                while (dataBytes < SystemDataLength(lead) && at_ < track_.size() &&
                       track_[at_] < 0x80) {
                    ++at_;
                    ++dataBytes;
                }
                skipped.push_back(Where(leadAt) + ": system message " + Hex(lead) + " with " +
                                  std::to_string(dataBytes) + " data byte" +
                                  (dataBytes == 1 ? "" : "s") + " skipped");
            } else {
                std::uint8_t status = lead;
                if (lead < 0x80) {
                    if (runningStatus == 0) {
                        Damaged(Where(leadAt) + ": data byte " + Hex(lead) +
                                " without a status byte before it");
                    }
                    status = runningStatus;
                    --at_;
                }
                runningStatus = status;
                std::uint8_t first = DataByte(status);
                if (DataLength(status) == 1) {
                    events.Add(tick_, {status, first});
                } else {
                    events.Add(tick_, {status, first, DataByte(status)});
                }
            }
        }
        // a track without End of Track ends with its last event
    }

    void AddSysEx(EventCollector& events, const std::vector<std::uint8_t>& body) {
        if (const auto message = RecogniseSystemMessage(tick_, body)) {
            events.AddSystemMessage(*message);
        } else {
            events.AddSysEx(tick_, body);
        }
    }

    std::string Where(std::size_t at) const { return InTrack(number_, offset_ + at); }

    std::uint8_t Byte() {
        if (at_ >= track_.size()) {
            throw TrackCutShort();
        }
        return track_[at_++];
    }
    std::uint8_t DataByte(std::uint8_t status) {
        const std::uint8_t value = Byte();
        if (value >= 0x80) {
            Damaged(Where(at_ - 1) + ": status byte " + Hex(value) + " where " + Hex(status) +
                    " needs a data byte");
        }
        return value;
    }
    std::uint32_t VariableLength() {
        const std::size_t start = at_;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t part = Byte();
            value = value << 7 | (part & 0x7F);
            if ((part & 0x80) == 0) {
                return value;
            }
        }
        Damaged(Where(start) + ": a number longer than four bytes");
    }
    Bytes Block() {
        const std::uint32_t length = VariableLength();
        if (length > track_.size() - at_) {
            throw TrackCutShort();
        }
        const Bytes block = track_.subspan(at_, length);
        at_ += length;
        return block;
    }

    Bytes track_;
    std::size_t offset_;
    int number_;
    std::size_t at_ = 0;
    std::size_t eventStart_ = 0;
    std::uint64_t eventTick_ = 0;
    std::uint64_t tick_;
};

// A SMPTE division as ticks per quarter note at a fixed tempo that gives the same tick length.
struct SmpteTiming {
    std::uint16_t ticksPerQuarter;
    std::uint32_t tempo;
};

std::optional<SmpteTiming> SmpteAsQuarterNotes(std::uint16_t division) {
    if ((division & 0x8000) == 0) {
        return std::nullopt;
    }
    const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if (ticksPerFrame == 0) {
        Damaged(At(12) + ": a SMPTE division of 0 ticks per frame");
    }
    switch (framesPerSecond) {
    case 24:
    case 25:
    case 30:
        return SmpteTiming{static_cast<std::uint16_t>(framesPerSecond * ticksPerFrame), 1000000};
    case 29: // 30 drop-frame: 29.97 frames per second
        return SmpteTiming{static_cast<std::uint16_t>(30 * ticksPerFrame), 1001000};
    default:
        Damaged(At(12) + ": a SMPTE division of " + std::to_string(framesPerSecond) +
                " frames per second");
    }
}

} // namespace

std::uint64_t SmfFile::LengthMilliseconds() const {
    return static_cast<std::uint64_t>(lengthMicroseconds / 1000);
}

SmfFile ReadSmf(Bytes bytes) {
    bytes = UnwrapRiff(bytes);
    if (!HasTag(bytes, 0, "MThd")) {
        throw SmfError(kNotMidiFileMessage);
    }
    if (bytes.size() < 14) {
        Damaged(At(bytes.size()) + ": the file ends inside its header");
    }
    const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
    if (headerLength < 6 || headerLength > bytes.size() - 8) {
        Damaged(At(4) + ": a header length of " + std::to_string(headerLength) + " bytes");
    }
    SmfFile file;
    file.format = static_cast<std::uint16_t>(BigEndian(bytes, 8, 2));
    const std::uint32_t declaredTracks = BigEndian(bytes, 10, 2);
    file.division = static_cast<std::uint16_t>(BigEndian(bytes, 12, 2));
    if (file.format > 2) {
        throw SmfError(kUnsupportedMidiFormatMessage);
    }
    if (file.division == 0) {
        Damaged(At(12) + ": a division of 0");
    }
    const std::optional<SmpteTiming> smpte = SmpteAsQuarterNotes(file.division);
    const std::uint16_t ticksPerQuarter = smpte ? smpte->ticksPerQuarter : file.division;

    // Format 2 holds independent sequences: they play one after the other, each from the
    // default tempo. Formats 0 and 1 play all tracks together.
    const bool sequential = file.format == 2;
    EventCollector events;
    std::uint64_t endTick = 0;
    std::size_t at = 8 + headerLength;
    while (bytes.size() - at >= 8 && file.trackCount < declaredTracks) {
        std::uint64_t length = BigEndian(bytes, at + 4, 4);
        const bool isTrack = HasTag(bytes, at, "MTrk");
        if (length > bytes.size() - at - 8) {
            if (!isTrack) {
                Damaged(At(at + 4) + ": a chunk of " + std::to_string(length) +
                        " bytes runs past the end of the file");
            }
            // A file cut short: its last track plays as far as it goes.
            file.skipped.push_back(InTrack(file.trackCount + 1, at + 4) + ": " +
                                   std::to_string(length) + " bytes declared, " +
                                   std::to_string(bytes.size() - at - 8) + " in the file");
            length = bytes.size() - at - 8;
        }
        if (isTrack) {
            const std::uint64_t start = sequential ? endTick : 0;
            if (smpte && (sequential || file.trackCount == 0)) {
                events.AddTempo(start, smpte->tempo);
            } else if (sequential) {
                events.AddTempo(start, TempoMap::kDefaultTempo);
            }
            TrackParser parser(bytes.subspan(at + 8, length), at + 8, file.trackCount + 1, start);
            endTick = std::max(endTick, parser.Parse(events, !smpte, file.skipped));
            ++file.trackCount;
        }
        at += 8 + static_cast<std::size_t>(length);
    }
    if (file.trackCount == 0) {
        throw SmfError(kNoTracksMessage);
    }

    const TempoMap tempoMap(ticksPerQuarter, events.Tempos());
    file.lengthMicroseconds = tempoMap.MicrosecondsAt(endTick);
    if (file.LengthMilliseconds() == 0) {
        throw SmfError(kZeroLengthMessage);
    }
    file.playable = AssembleSmf(0, ticksPerQuarter, {events.Track(endTick)});
    file.systemMessages = events.SystemMessages();
    return file;
}

SmfFile ReadSmfFile(const std::filesystem::path& path) {
    const ReadableFile file = ReadableFile::Open(path.string());
    switch (file.Result()) {
    case ReadableFile::Outcome::Opened:
        break;
    case ReadableFile::Outcome::Missing:
        throw SmfError(kMidiFileMissingMessage);
    case ReadableFile::Outcome::NotAFile:
    case ReadableFile::Outcome::Unreadable:
        throw SmfError(kMidiFileUnreadableMessage);
    }
    std::vector<std::uint8_t> bytes;
    if (!file.ReadAll(bytes)) {
        throw SmfError(kMidiFileUnreadableMessage);
    }
    return ReadSmf(bytes);
}

} // namespace velmo
