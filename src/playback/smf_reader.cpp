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
#include <system_error>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

[[noreturn]] void Damaged() {
    throw SmfError(kDamagedMidiFileMessage);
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
            Damaged();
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

private:
    std::vector<Event> events_;
    std::vector<std::uint8_t> pool_;
    std::vector<TempoMap::Change> tempos_;
};

class TrackParser {
public:
    TrackParser(Bytes track, std::uint64_t startTick) : track_(track), tick_(startTick) {}

    // Adds the track's events to the collector (tempo changes only when keepTempo) and answers
    // the tick of its end.
    std::uint64_t Parse(EventCollector& events, bool keepTempo) {
        std::uint8_t runningStatus = 0;
        while (at_ < track_.size()) {
            tick_ += VariableLength();
            const std::uint8_t lead = Byte();
            if (lead == 0xFF) {
                const std::uint8_t type = Byte();
                const Bytes data = Block();
                if (type == 0x2F) {
                    return tick_; // whatever follows the End of Track is not part of it
                }
                if (type == 0x51 && data.size() >= 3 && keepTempo) {
                    events.AddTempo(tick_, std::max<std::uint32_t>(BigEndian(data, 0, 3), 1));
                }
            } else if (lead == 0xF0 || lead == 0xF7) {
                const Bytes data = Block();
                // Only complete system exclusive messages are sent; escapes and packets of a
                // divided message are left out.
                if (lead == 0xF0 && !data.empty() && data.back() == 0xF7) {
                    events.AddSysEx(tick_, data);
                }
            } else if (lead >= 0xF0) {
                Damaged(); // system common and real-time messages have no place in a file
            } else {
                std::uint8_t status = lead;
                if (lead < 0x80) {
                    if (runningStatus == 0) {
                        Damaged();
                    }
                    status = runningStatus;
                    --at_;
                }
                runningStatus = status;
                std::uint8_t first = DataByte();
                if (DataLength(status) == 1) {
                    events.Add(tick_, {status, first});
                } else {
                    events.Add(tick_, {status, first, DataByte()});
                }
            }
        }
        return tick_; // a track without End of Track ends with its last event
    }

private:
    std::uint8_t Byte() {
        if (at_ >= track_.size()) {
            Damaged();
        }
        return track_[at_++];
    }
    std::uint8_t DataByte() {
        const std::uint8_t value = Byte();
        if (value >= 0x80) {
            Damaged();
        }
        return value;
    }
    std::uint32_t VariableLength() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t part = Byte();
            value = value << 7 | (part & 0x7F);
            if ((part & 0x80) == 0) {
                return value;
            }
        }
        Damaged();
    }
    Bytes Block() {
        const std::uint32_t length = VariableLength();
        if (length > track_.size() - at_) {
            Damaged();
        }
        const Bytes block = track_.subspan(at_, length);
        at_ += length;
        return block;
    }

    Bytes track_;
    std::size_t at_ = 0;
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
        Damaged();
    }
    switch (framesPerSecond) {
    case 24:
    case 25:
    case 30:
        return SmpteTiming{static_cast<std::uint16_t>(framesPerSecond * ticksPerFrame), 1000000};
    case 29: // 30 drop-frame: 29.97 frames per second
        return SmpteTiming{static_cast<std::uint16_t>(30 * ticksPerFrame), 1001000};
    default:
        Damaged();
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
        Damaged();
    }
    const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
    if (headerLength < 6 || headerLength > bytes.size() - 8) {
        Damaged();
    }
    SmfFile file;
    file.format = static_cast<std::uint16_t>(BigEndian(bytes, 8, 2));
    const std::uint32_t declaredTracks = BigEndian(bytes, 10, 2);
    file.division = static_cast<std::uint16_t>(BigEndian(bytes, 12, 2));
    if (file.format > 2) {
        throw SmfError(kUnsupportedMidiFormatMessage);
    }
    if (file.division == 0) {
        Damaged();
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
        const std::uint32_t length = BigEndian(bytes, at + 4, 4);
        if (length > bytes.size() - at - 8) {
            Damaged();
        }
        if (HasTag(bytes, at, "MTrk")) {
            const std::uint64_t start = sequential ? endTick : 0;
            if (smpte && (sequential || file.trackCount == 0)) {
                events.AddTempo(start, smpte->tempo);
            } else if (sequential) {
                events.AddTempo(start, TempoMap::kDefaultTempo);
            }
            TrackParser parser(bytes.subspan(at + 8, length), start);
            endTick = std::max(endTick, parser.Parse(events, !smpte));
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
