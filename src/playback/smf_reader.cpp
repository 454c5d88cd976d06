// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/smf_reader.h"

#include "playback/playback_messages.h"
#include "playback/smf_error.h"
#include "playback/smf_track_parser.h"
#include "playback/smf_track_writer.h"
#include "playback/tempo_map.h"
#include "store/readable_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Ends the reading: the user sees the same general text whatever the damage, and detail says where
// and what it was. Because it does not return, a check can call it and the code below may rely on
// the check, and the default case of SmpteAsQuarterNotes needs no return value.
[[noreturn]] void Damaged(std::string detail) {
    throw SmfError(kDamagedMidiFileMessage, std::move(detail));
}

// The offset counts from the start of the span in hand: the whole file while UnwrapRiff runs, the
// MIDI data inside the wrapper after it.
std::string At(std::size_t offset) {
    return "byte " + std::to_string(offset);
}

// Gives false when fewer than four bytes are left at that place, so callers may ask without
// checking the size first.
bool HasTag(Bytes bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Does no range check: the caller must know that count bytes, at most four, lie at that place. The
// bytes 01 E0 give 1 * 256 + 224 = 480.
std::uint32_t BigEndian(Bytes bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

std::uint32_t LittleEndian32(Bytes bytes, std::size_t at) {
    // The bytes widen to int when shifted; the top one is cast first so that a value of 0x80 or
    // more is not shifted into the sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The Standard MIDI File inside a RIFF RMID file, or the bytes themselves when not wrapped.
Bytes UnwrapRiff(Bytes bytes) {
    // The four bytes between the two tags, the RIFF size, are not looked at. Finding RMID at 8
    // also proves that there are at least 12 bytes, which the loop below starts from.
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "RMID")) {
        return bytes;
    }
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::uint64_t size = LittleEndian32(bytes, at + 4);
        // Compared with what is left rather than added to the position, so a huge size cannot wrap
        // around.
        if (size > bytes.size() - at - 8) {
            Damaged(At(at) + ": the RIFF chunk runs past the end of the file");
        }
        if (HasTag(bytes, at, "data")) {
            return bytes.subspan(at + 8, size);
        }
        at += 8 + size + (size & 1); // chunks are padded to an even length
        // An odd last chunk without its padding byte puts the position one past the end; without
        // this check the subtraction in the loop's condition would wrap to a huge number.
        if (at > bytes.size()) {
            break;
        }
    }
    throw SmfError(kNotMidiFileMessage);
}

// Looks for the exact four letters, while IsTrackTagAt accepts three of the four. Without a match
// it gives the size of the bytes, which ends the loop in ReadTracks.
std::size_t FindTrack(Bytes bytes, std::size_t from) {
    static constexpr std::uint8_t kTag[] = {'M', 'T', 'r', 'k'};
    const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                   std::begin(kTag), std::end(kTag));
    return static_cast<std::size_t>(found - bytes.begin());
}

// A SMPTE division as ticks per quarter note at a fixed tempo that gives the same tick length.
struct SmpteTiming {
    std::uint16_t ticksPerQuarter;
    // Microseconds per quarter note.
    std::uint32_t tempo;
};

// Gives nothing for a division already in ticks per quarter note. Otherwise the high byte is the
// negated frame rate and the low byte the ticks per frame: 0xE728 is -25 and 40, so 25 * 40 = 1000
// ticks in a quarter note of one second, or one millisecond a tick.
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
        // At most 30 * 255 = 7650, so the product fits and leaves bit 15 clear, as a division in
        // ticks per quarter note must.
        return SmpteTiming{static_cast<std::uint16_t>(framesPerSecond * ticksPerFrame), 1000000};
    case 29: // 30 drop-frame: 29.97 frames per second
        // 30 frames at 29.97 a second last 1.001 seconds, hence the longer quarter note in place
        // of a fractional tick count.
        return SmpteTiming{static_cast<std::uint16_t>(30 * ticksPerFrame), 1001000};
    default:
        Damaged(At(12) + ": a SMPTE division of " + std::to_string(framesPerSecond) +
                " frames per second");
    }
}

struct Header {
    // Counts the bytes after the tag and this length field, so the first chunk after the header is
    // at 8 + length even when the header is longer than usual.
    std::uint32_t length;
    // An upper limit for ReadTracks, not a promise: a file with fewer tracks is still read.
    std::uint32_t declaredTracks;
    bool sequential; // format 2: independent sequences played one after the other
    std::optional<SmpteTiming> smpte;
};

// The events of every track, read in one pass.
struct Reading {
    explicit Reading(std::size_t keptNotes) : skipped(keptNotes) {}

    // Where a track began, and what had been read before it.
    struct TrackStart {
        std::size_t at; // its tag, into the file
        EventCollector::Mark events;
        std::uint64_t skipped;
        std::size_t deltasAfterSkips;
        std::uint64_t endTick;
    };
    // Forgets the track with this index and all after it, to read them again from its start.
    std::size_t RewindTo(std::size_t track) {
        // A copy, because shrinking trackStarts below destroys the element itself.
        const TrackStart start = trackStarts[track];
        events.Rewind(start.events);
        skipped.KeepFirst(start.skipped);
        deltasAfterSkips.resize(start.deltasAfterSkips);
        endTick = start.endTick;
        trackEnds.resize(track);
        trackStarts.resize(track);
        trackCount = static_cast<std::uint16_t>(track);
        return start.at;
    }

    EventCollector events;
    DamageNotes skipped;
    std::vector<DeltaAfterSkip> deltasAfterSkips;
    // Indexed by track number less one, in step with trackStarts.
    std::vector<std::uint64_t> trackEnds; // ticks
    std::vector<TrackStart> trackStarts;
    // The latest end of the tracks read so far; in format 2 also the tick where the next one
    // starts.
    std::uint64_t endTick = 0;
    std::uint16_t trackCount = 0;
};

void NotePassedOver(DamageNotes& skipped, Bytes bytes, std::size_t from, std::size_t to) {
    if (from == to) {
        return;
    }
    skipped.Add([&] {
        return At(from) + ": " + std::to_string(to - from) + " bytes up to " +
               (to < bytes.size() ? "the next track" : "the end of the file") + " passed over";
    });
}

// Reads the tracks from `at` on into reading.
void ReadTracks(Bytes bytes, const Header& header, const std::set<std::size_t>& eventsWithoutDelta,
                std::size_t at, Reading& reading) {
    // The position stays within the bytes on every path through the loop, so the subtraction
    // cannot wrap.
    while (bytes.size() - at >= 8 && reading.trackCount < header.declaredTracks) {
        const int number = reading.trackCount + 1;
        if (!IsTrackTagAt(bytes, at)) {
            if (IsChunkHeadAt(bytes, at) && BigEndian(bytes, at + 4, 4) <= bytes.size() - at - 8) {
                at += 8 + static_cast<std::size_t>(BigEndian(bytes, at + 4, 4)); // not ours
                continue;
            }
            // Not a chunk's head: the bytes up to the next track are damage.
            const std::size_t next = FindTrack(bytes, at + 1);
            NotePassedOver(reading.skipped, bytes, at, next);
            at = next;
            continue;
        }
        // Marked before the track adds a note or a tempo, so that RewindTo takes those back too
        // and a second reading does not double them.
        reading.trackStarts.push_back({at, reading.events.Marked(), reading.skipped.Count(),
                                       reading.deltasAfterSkips.size(), reading.endTick});
        if (!HasTag(bytes, at, "MTrk")) {
            reading.skipped.Add(
                [&] { return InTrack(number, at) + ": a damaged tag read as MTrk"; });
        }
        // Kept in 64 bits so that a wild length cannot wrap when the start is added.
        const std::uint64_t declaredLength = BigEndian(bytes, at + 4, 4);
        const std::size_t start = at + 8;
        const std::uint64_t declaredEnd = start + declaredLength;
        const std::uint64_t startTick = header.sequential ? reading.endTick : 0;
        // SMPTE ticks have a fixed length, so the file's own tempos are not kept and one tempo at
        // tick 0 serves tracks that play together. In format 2 each sequence sets its tempo anew,
        // or it would inherit the one before it. Being added before the track's events, it stays
        // ahead of a tempo at the same tick when they are sorted.
        if (header.smpte && (header.sequential || reading.trackCount == 0)) {
            reading.events.AddTempo(startTick, header.smpte->tempo);
        } else if (header.sequential) {
            reading.events.AddTempo(startTick, TempoMap::kDefaultTempo);
        }
        // Read on past the declared length when no chunk follows it, up to the End of Track.
        TrackParser parser(
            bytes,
            {start, bytes.size(),
             static_cast<std::size_t>(std::min<std::uint64_t>(declaredEnd, bytes.size())), number},
            startTick, eventsWithoutDelta);
        const TrackParser::End end =
            parser.Parse(reading.events, !header.smpte, reading.skipped, reading.deltasAfterSkips);
        reading.trackEnds.push_back(end.tick);
        reading.endTick = std::max(reading.endTick, end.tick);
        ++reading.trackCount;
        // The length is believed when the track ends within it and a chunk (or the file's end)
        // follows it.
        const bool chunkFollows = declaredEnd <= bytes.size() &&
                                  (declaredEnd == bytes.size() ||
                                   IsChunkHeadAt(bytes, static_cast<std::size_t>(declaredEnd)));
        // With a track's data at 22 and 100 bytes declared, a chunk at 122 confirms the length: a
        // track that ends at 110 is still left at 122. If no chunk is there, reading goes on from
        // 110 instead.
        if (chunkFollows && end.offset <= declaredEnd) {
            at = static_cast<std::size_t>(declaredEnd);
            continue;
        }
        if (end.offset != declaredEnd) {
            reading.skipped.Add([&] {
                return InTrack(number, at + 4) + ": " + std::to_string(declaredLength) +
                       " bytes declared, " +
                       (declaredEnd > bytes.size()
                            ? std::to_string(bytes.size() - start) + " in the file"
                            : std::to_string(end.offset - start) + " read up to its end");
            });
        }
        at = end.offset;
        // The track's real end is at least eight bytes past its tag, so the loop moves forward
        // even when the track is empty.
        if (at < bytes.size() && !IsChunkHeadAt(bytes, at)) {
            const std::size_t next = FindTrack(bytes, at);
            NotePassedOver(reading.skipped, bytes, at, next);
            at = next;
        }
    }
}

// The deltas read after skipped bytes that are damage rather than silence: each one longer than
// all the rest of the piece (in ticks) put together.
std::set<std::size_t> DeltasThatAreDamage(const Reading& reading, bool sequential) {
    std::set<std::size_t> damage;
    for (const DeltaAfterSkip& delta : reading.deltasAfterSkips) {
        const auto track = static_cast<std::size_t>(delta.track - 1);
        // A track cut short inside an event ends at the tick before that event's delta, so the
        // delta can be larger than the track's end; the minimum keeps the subtraction from
        // wrapping.
        const std::uint64_t trackWithout =
            reading.trackEnds[track] -
            std::min<std::uint64_t>(reading.trackEnds[track], delta.ticks);
        std::uint64_t rest = trackWithout;
        // Sequences played in turn add up, so the rest is the whole length less the delta. Tracks
        // played together overlap, so it is the longest of them: a delta of 100000 in a track
        // ending at 101000, beside one ending at 5000, leaves max(1000, 5000) = 5000 and counts as
        // damage.
        if (sequential) {
            rest = reading.endTick - std::min<std::uint64_t>(reading.endTick, delta.ticks);
        } else {
            for (std::size_t other = 0; other < reading.trackEnds.size(); ++other) {
                if (other != track) {
                    rest = std::max(rest, reading.trackEnds[other]);
                }
            }
        }
        if (delta.ticks > rest) {
            // Kept by the offset where the delta starts, which is what the parser looks up before
            // it reads a delta.
            damage.insert(delta.offset);
        }
    }
    return damage;
}

} // namespace

std::uint64_t SmfFile::LengthMilliseconds() const {
    // Rounds down, so a piece shorter than a millisecond has length 0 and ReadSmf refuses it.
    return static_cast<std::uint64_t>(lengthMicroseconds / 1000);
}

// Unwraps the bytes, checks the header, gathers the events of the tracks into one Reading, reads
// part of them again if a delta proves to be damage, and only then works out the length and writes
// the single playable track.
SmfFile ReadSmf(Bytes bytes, std::size_t keptNotes) {
    bytes = UnwrapRiff(bytes);
    if (!HasTag(bytes, 0, "MThd")) {
        throw SmfError(kNotMidiFileMessage);
    }
    // Tag, length and three two-byte fields make 14 bytes; the reads below and the subtraction of
    // 8 rely on this.
    if (bytes.size() < 14) {
        Damaged(At(bytes.size()) + ": the file ends inside its header");
    }
    Header header;
    header.length = BigEndian(bytes, 4, 4);
    if (header.length < 6 || header.length > bytes.size() - 8) {
        Damaged(At(4) + ": a header length of " + std::to_string(header.length) + " bytes");
    }
    SmfFile file;
    file.format = static_cast<std::uint16_t>(BigEndian(bytes, 8, 2));
    header.declaredTracks = BigEndian(bytes, 10, 2);
    file.division = static_cast<std::uint16_t>(BigEndian(bytes, 12, 2));
    if (file.format > 2) {
        throw SmfError(kUnsupportedMidiFormatMessage);
    }
    if (file.division == 0) {
        Damaged(At(12) + ": a division of 0");
    }
    header.smpte = SmpteAsQuarterNotes(file.division);
    header.sequential = file.format == 2;
    const std::uint16_t ticksPerQuarter =
        header.smpte ? header.smpte->ticksPerQuarter : file.division;

    Reading reading(keptNotes);
    ReadTracks(bytes, header, {}, 8 + header.length, reading);
    // Read again, from the first track where a skipped byte left what was an event's start to be
    // read as a delta: the tracks after it may begin elsewhere once it is read so.
    if (const auto damage = DeltasThatAreDamage(reading, header.sequential); !damage.empty()) {
        // Tracks are numbered from 1 in the deltas but indexed from 0 here. The earliest damaged
        // one is sought, since all after it are read again too.
        std::size_t first = reading.trackCount;
        for (const DeltaAfterSkip& delta : reading.deltasAfterSkips) {
            if (damage.contains(delta.offset)) {
                first = std::min(first, static_cast<std::size_t>(delta.track - 1));
            }
        }
        ReadTracks(bytes, header, damage, reading.RewindTo(first), reading);
    }
    if (reading.trackCount == 0) {
        throw SmfError(kNoTracksMessage);
    }
    file.trackCount = reading.trackCount;
    const TempoMap tempoMap(ticksPerQuarter, reading.events.Tempos());
    file.lengthMicroseconds = tempoMap.MicrosecondsAt(reading.endTick);
    if (file.LengthMilliseconds() == 0) {
        throw SmfError(kZeroLengthMessage);
    }
    // Track sorts the collected events in place, after which the marks taken at track starts no
    // longer fit, so no rewind may follow this.
    file.playable = AssembleSmf(0, ticksPerQuarter, {reading.events.Track(reading.endTick)});
    // The text events in the playable track hold indexes into this list, so its order must not
    // change.
    file.systemMessages = reading.events.SystemMessages();
    file.skipped = std::move(reading.skipped);
    return file;
}

SmfFile ReadSmfFile(const std::filesystem::path& path, std::size_t keptNotes) {
    const ReadableFile file = ReadableFile::Open(path.string());
    switch (file.Result()) {
    case ReadableFile::Outcome::Opened:
        break;
    case ReadableFile::Outcome::Missing:
        throw SmfError(kMidiFileMissingMessage, file.SystemError());
    case ReadableFile::Outcome::NotAFile:
    case ReadableFile::Outcome::Unreadable:
        throw SmfError(kMidiFileUnreadableMessage, file.SystemError());
    }
    std::vector<std::uint8_t> bytes;
    if (!file.ReadAll(bytes)) {
        // errno must be read straight after the failed ReadAll, before another call can overwrite
        // it.
        throw SmfError(kMidiFileUnreadableMessage, errno);
    }
    return ReadSmf(bytes, keptNotes);
}

} // namespace velmo
