// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/chase.h"
#include "playback/smf_reader.h"
#include "smf_bytes.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmo {
namespace {

using test::Bytes;
using test::Header;
using test::Join;
using test::kEndOfTrack;
using test::Track;

// Two tracks at 96 ticks per quarter. Track 1 (its chunk at byte 14, events from 22): a tempo,
// then C, D, E, F, a quarter each, the last three in running status. Track 2 (its chunk at 58,
// events from 66): a program change and two notes of 128 ticks with explicit status bytes.
Bytes IntactPiece() {
    return Join(
        {Header(1, 2, 96),
         Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 60,   0x64, 0x60,
                60,   0x00, 0x00, 62,   0x64, 0x60, 62,   0x00, 0x00, 64,   0x64, 0x60,
                64,   0x00, 0x00, 65,   0x64, 0x60, 65,   0x00, 0x00, 0xFF, 0x2F, 0x00}),
         Track({0x00, 0xC1, 0x20, 0x00, 0x91, 48,   0x50, 0x81, 0x00, 0x81, 48,   0x00, 0x00,
                0x91, 50,   0x50, 0x81, 0x00, 0x81, 50,   0x00, 0x00, 0xFF, 0x2F, 0x00})});
}

Bytes Inserted(std::size_t at, const Bytes& inserted) {
    Bytes file = IntactPiece();
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    return file;
}

Bytes Overwritten(std::size_t at, const Bytes& bytes) {
    Bytes file = IntactPiece();
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

Bytes WithLength(std::size_t chunkAt, std::uint32_t length) {
    return Overwritten(chunkAt + 4,
                       {static_cast<std::uint8_t>(length >> 24),
                        static_cast<std::uint8_t>(length >> 16),
                        static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
}

using Events = std::vector<std::pair<std::uint64_t, Bytes>>;

Events EventsOf(const SmfFile& file) {
    Events events;
    ForEachPlayableEvent(file.playable, [&](std::uint64_t tick, std::span<const std::uint8_t> e) {
        events.emplace_back(tick, Bytes(e.begin(), e.end()));
    });
    return events;
}

std::vector<int> KeysOf(const SmfFile& file) {
    std::vector<int> keys;
    for (const auto& [tick, event] : EventsOf(file)) {
        if ((event[0] & 0xF0) == 0x90 && event[2] != 0) {
            keys.push_back(event[1]);
        }
    }
    return keys;
}

struct Damage {
    const char* name;
    Bytes file;
    std::vector<int> keys; // empty: the intact piece's events, each at its tick
    std::string note;      // the start of a note on what was passed over; empty: none
};

void PrintTo(const Damage& c, std::ostream* out) {
    *out << c.name;
}

class ReadsDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(ReadsDamagedFile, KeepingWhatItCanAndSayingWhatItPassedOver) {
    const SmfFile file = ReadSmf(GetParam().file);
    if (GetParam().keys.empty()) {
        const SmfFile intact = ReadSmf(IntactPiece());
        EXPECT_EQ(EventsOf(file), EventsOf(intact));
        EXPECT_EQ(file.lengthMicroseconds, intact.lengthMicroseconds);
    } else {
        EXPECT_EQ(KeysOf(file), GetParam().keys);
    }
    std::string notes;
    std::set<std::string> lines;
    bool found = false;
    for (const std::string& line : file.skipped.Kept()) {
        EXPECT_TRUE(lines.insert(line).second) << "noted twice: " << line;
        notes += "\n  " + line;
        found = found || line.starts_with(GetParam().note);
    }
    if (GetParam().note.empty()) {
        EXPECT_TRUE(file.skipped.Empty()) << notes;
    } else {
        EXPECT_TRUE(found) << "no note begins \"" << GetParam().note << "\":" << notes;
    }
}

// One quarter note on channel 1 at 96 ticks per quarter, n times over, and a track whose note
// (key 62) comes after a stray F6 and what then reads as a delta of 255 ticks.
Bytes DeltaAfterAStray(int quarters) {
    Bytes first;
    for (int i = 0; i < quarters; ++i) {
        first = Join({first, {0x00, 0x90, 60, 0x64, 0x60, 0x80, 60, 0x00}});
    }
    return Join({Header(1, 2, 96), Track(Join({first, kEndOfTrack})),
                 Track(Join({{0x00, 0xF6, 0x81, 0x7F, 0x90, 62, 0x64, 0x60, 0x80, 62, 0x00},
                             kEndOfTrack}))});
}

// A track whose note (key 62) comes after a stray F6 and what then reads as a delta of 255
// ticks, then a track of one quarter note (key 60), both at 96 ticks per quarter.
Bytes DeltaAfterAStrayInTheFirstTrack() {
    return Join(
        {Header(1, 2, 96),
         Track(Join({{0x00, 0xF6, 0x81, 0x7F, 0x90, 62, 0x64, 0x60, 0x80, 62, 0x00}, kEndOfTrack})),
         Track(Join({{0x00, 0x90, 60, 0x64, 0x60, 0x80, 60, 0x00}, kEndOfTrack}))});
}

// The intact piece with a track name of letters at the start of track 1, and the track's length
// declared to end inside the name, where letters could be taken for a chunk's tag.
Bytes LengthEndingInsideLetters() {
    Bytes file = Inserted(22, {0x00, 0xFF, 0x03, 0x08, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});
    file[21] = 8; // of 48 bytes, the name's letters from the fifth on
    return file;
}

// 30 quarter notes (key 60) in track 1; in track 2 a program change, then a stray F9 where the
// status of a note (key 48) was due. Read as a delta, the note's status and key would make a
// silence of 2224 ticks, shorter than the piece, before a program change; read as the event's
// own, they make the note at once.
Bytes StrayBeforeAnEventThatReadsAsALongDelta() {
    Bytes first;
    for (int i = 0; i < 30; ++i) {
        first = Join({first, {0x00, 0x90, 60, 0x64, 0x60, 0x80, 60, 0x00}});
    }
    return Join({Header(1, 2, 96), Track(Join({first, kEndOfTrack})),
                 Track(Join({{0x00, 0xC1, 0x20, 0x00, 0xF9, 0x91, 48, 0x50, 0x60, 0x81, 48, 0x00},
                             kEndOfTrack}))});
}

std::vector<int> KeysOfLongPiece() {
    std::vector<int> keys = {60, 48};
    keys.insert(keys.end(), 29, 60);
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadsDamagedFile,
    ::testing::Values(
        Damage{"Intact", IntactPiece(), {}, ""},
        Damage{"StrayStatusWhereAnEventStarts",
               Inserted(70, {0x93}),
               {},
               "track 2, byte 70: an event cut short by status byte 0x91, 1 byte skipped"},
        Damage{"StrayStatusInsideAnEvent",
               Inserted(71, {0x85}),
               {},
               "track 2, byte 71: status byte 0x85 inside an event skipped"},
        Damage{"StraySystemByteBeforeRunningStatus",
               Inserted(37, {0xF9}),
               {},
               "track 1, byte 37: system message 0xF9 with 0 data bytes skipped"},
        Damage{"StrayRealTimeByteWhereAnEventStarts",
               Inserted(30, {0xF8}),
               {},
               "track 1, byte 30: system message 0xF8 with 0 data bytes skipped"},
        Damage{"StrayRealTimeByteInsideAnEvent",
               Inserted(31, {0xF8}),
               {},
               "track 1, byte 31: status byte 0xF8 inside an event skipped"},
        // A channel status before running status reads as an event of its own, and the
        // running-status events after it follow it: nothing tells the damage.
        Damage{"StrayNoteOffBeforeRunningStatus",
               Inserted(37, {0x80}),
               {60, 48, 50},
               "track 1, byte 18: 36 bytes declared, 37 read up to its end"},
        Damage{"TrackLengthShort",
               WithLength(14, 20),
               {},
               "track 1, byte 18: 20 bytes declared, 36 read up to its end"},
        Damage{"TrackLengthLong",
               WithLength(14, 50),
               {},
               "track 1, byte 18: 50 bytes declared, 36 read up to its end"},
        Damage{"TrackLengthZero",
               WithLength(14, 0),
               {},
               "track 1, byte 18: 0 bytes declared, 36 read up to its end"},
        Damage{"LastTrackLengthPastTheEnd",
               WithLength(58, 1000),
               {},
               "track 2, byte 62: 1000 bytes declared, 25 in the file"},
        Damage{"TrackLengthEndingInsideLetters",
               LengthEndingInsideLetters(),
               {60, 48, 62, 50, 64, 65},
               "track 1, byte 18: 8 bytes declared, 48 read up to its end"},
        Damage{"StrayBeforeAnEventThatReadsAsALongDelta", StrayBeforeAnEventThatReadsAsALongDelta(),
               KeysOfLongPiece(), "track 2, byte 278: system message 0xF9"},
        Damage{"BytesBetweenTracks",
               Inserted(58, {0x00, 0x12, 0x99, 0x01, 0x02}),
               {},
               "byte 58: 5 bytes up to the next track passed over"},
        Damage{"TrackTagDamaged",
               Overwritten(58, {'M', 'T', 'r', 'x'}),
               {},
               "track 2, byte 58: a damaged tag read as MTrk"},
        Damage{"HugeDeltaAfterASkipIsDamage",
               DeltaAfterAStray(1),
               {60, 62},
               "track 2, byte 44: what reads as a delta after a skipped byte"},
        // Read again from the first track: the track after it is kept once.
        Damage{"HugeDeltaAfterASkipInTheFirstOfTwoTracks",
               DeltaAfterAStrayInTheFirstTrack(),
               {62, 60},
               "track 1, byte 24: what reads as a delta after a skipped byte"},
        Damage{"RestAfterASkipShorterThanThePieceStays",
               DeltaAfterAStray(4),
               {60, 60, 60, 62, 60},
               "track 2, byte 67: system message 0xF6"}),
    [](const ::testing::TestParamInfo<Damage>& test) { return std::string(test.param.name); });

TEST(SmfResync, MillionsOfStrayBytesKeepAFewNotesAndCountTheRest) {
    // Ten million stray real-time bytes, each with a delta of its own, between two notes.
    constexpr std::size_t kStrays = 10'000'000;
    Bytes events = {0x00, 0x90, 60, 0x64};
    events.reserve(2 * kStrays + 32);
    for (std::size_t i = 0; i < kStrays; ++i) {
        events.push_back(0x00);
        events.push_back(0xFE);
    }
    events = Join(
        {events, {0x60, 0x80, 60, 0x00, 0x00, 0x90, 62, 0x64, 0x60, 0x80, 62, 0x00}, kEndOfTrack});
    const SmfFile file = ReadSmf(Join({Header(0, 1, 96), Track(events)}));
    EXPECT_EQ(file.skipped.Count(), kStrays);
    EXPECT_EQ(file.skipped.Kept().size(), DamageNotes::kKeptByDefault);
    // What is kept is the music alone: four notes and the End of Track.
    EXPECT_LT(file.playable.size(), 64u);
    EXPECT_EQ(file.LengthMilliseconds(), 1000u);
    EXPECT_TRUE(ReadSmf(Join({Header(0, 1, 96), Track(events)}), 0).skipped.Kept().empty());
}

} // namespace
} // namespace velmo
