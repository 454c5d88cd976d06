// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../non_files.h"
#include "playback/playback_messages.h"
#include "playback/smf_error.h"
#include "playback/smf_reader.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Chunk;
using test::Header;
using test::Join;
using test::kEndOfTrack;
using test::Track;

// Middle C on at delta 0 and off 0x60 ticks later, with no end of track, so it can be repeated:
// two in a row last 192 ticks.
const Bytes kNote = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}; // 96 ticks

// Wraps a MIDI file in a RIFF container of type RMID. Sizes are little-endian here, unlike those
// in the MIDI file itself, and just their low two bytes are filled in, so the wrapped file and the
// whole body must stay below 65536 bytes.
Bytes Riff(const Bytes& smf) {
    Bytes data = {'d',
                  'a',
                  't',
                  'a',
                  static_cast<std::uint8_t>(smf.size()),
                  static_cast<std::uint8_t>(smf.size() >> 8),
                  0,
                  0};
    data.insert(data.end(), smf.begin(), smf.end());
    // RIFF chunks start at even offsets; the pad byte is not counted in the size written above.
    if (smf.size() % 2 != 0) {
        data.push_back(0);
    }
    // Standing before the data chunk, it makes the reader step over 3 bytes and their pad to find
    // the music; a reader that forgot the pad would look for the next chunk one byte too early.
    const Bytes info = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}; // odd, padded
    Bytes body = Join({{'R', 'M', 'I', 'D'}, info, data});
    const auto size = static_cast<std::uint32_t>(body.size());
    return Join({{'R', 'I', 'F', 'F', static_cast<std::uint8_t>(size),
                  static_cast<std::uint8_t>(size >> 8), 0, 0},
                 body});
}

// One accepted file and the length it must have; the name also becomes the name of the test.
struct Playable {
    const char* name;
    Bytes file;
    double lengthMicroseconds;
};

// GoogleTest finds this overload through the argument's type and prints the name instead of
// dumping the bytes of the file.
void PrintTo(const Playable& c, std::ostream* out) {
    *out << c.name;
}

class ReadsPlayableFile : public ::testing::TestWithParam<Playable> {};

// Reads the file, then reads the reader's own output again. The second pass must change nothing,
// which shows that the rebuilt file carries the whole timing of the source, whatever its format,
// track count or division.
TEST_P(ReadsPlayableFile, LengthFromTheTempoMapAndAFileThatReadsBackTheSame) {
    const SmfFile file = ReadSmf(GetParam().file);
    EXPECT_NEAR(file.lengthMicroseconds, GetParam().lengthMicroseconds, 1e-6);

    const SmfFile rebuilt = ReadSmf(file.playable);
    EXPECT_EQ(rebuilt.format, 0);
    EXPECT_EQ(rebuilt.trackCount, 1);
    // The top bit of the division marks SMPTE timing, so a clear bit means ticks per quarter note.
    EXPECT_EQ(rebuilt.division & 0x8000, 0) << "the rebuilt file keeps a SMPTE division";
    EXPECT_DOUBLE_EQ(rebuilt.lengthMicroseconds, file.lengthMicroseconds);
    // Rebuilding a rebuilt file must give the same bytes, so the output is already in its final
    // form after one pass.
    EXPECT_EQ(rebuilt.playable, file.playable);
}

// 0x03D090 is 250000 microseconds per quarter note, twice the default speed, so kNote after it
// lasts a quarter of a second.
const Bytes kTempo250000 = {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};

// Lengths follow from ticks and tempo. In TempoInALaterTrackCounts the second track halves the
// tempo value at tick 96, so 192 ticks last 500000 + 250000. In LongestTrackGivesTheLength, 0x81
// 0x40 is a delta of 192, a further second after the note. A tempo of 0 counts as 1 microsecond
// per quarter. SMPTE divisions hold the negated frame rate in the high byte: 0xE728 is 25 frames
// of 40 ticks, or 1000 ticks a second, and 0x83 0x60 is 480 of them.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadsPlayableFile,
    ::testing::Values(
        Playable{"DefaultTempo", test::OneQuarterNote(), 500000},
        Playable{
            "TempoChangeMidway",
            Join({Header(0, 1, 96),
                  Track(Join(
                      {kNote, {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, kNote, kEndOfTrack}))}),
            500000 + 250000},
        Playable{"TempoInALaterTrackCounts",
                 Join({Header(1, 2, 96), Track(Join({kNote, kNote, kEndOfTrack})),
                       Track(Join({{0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, kEndOfTrack}))}),
                 750000},
        Playable{"ZeroTempoBecomesOne",
                 Join({Header(0, 1, 96), Track(Join({{0x00, 0xFF, 0x51, 0x03, 0, 0, 0},
                                                     kNote,
                                                     {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                                     kNote,
                                                     kEndOfTrack}))}),
                 1 + 500000},
        Playable{"LongestTrackGivesTheLength",
                 Join({Header(1, 2, 96), Track(Join({kNote, kEndOfTrack})),
                       Track(Join({kNote, {0x81, 0x40, 0xFF, 0x2F, 0x00}}))}),
                 500000 + 1000000},
        Playable{"RunningStatusAcrossMetaAndSysEx",
                 Join({Header(0, 1, 96),
                       Track(Join({{0x00, 0x90, 0x3C, 0x64, 0x30, 0xFF, 0x01, 0x01, 'x', 0x00, 0xF0,
                                    0x02, 0x01, 0xF7, 0x30, 0x3C, 0x00},
                                   kEndOfTrack}))}),
                 500000},
        Playable{"NoEndOfTrack", Join({Header(0, 1, 96), Track(kNote)}), 500000},
        Playable{"BytesAfterEndOfTrackIgnored",
                 Join({Header(0, 1, 96), Track(Join({kNote, kEndOfTrack, {0x55, 0xF3}}))}), 500000},
        Playable{"LongerHeaderAndUnknownChunks",
                 Join({Chunk("MThd", {0, 0, 0, 1, 0, 96, 0xAA, 0xBB}), Chunk("XFIH", {1, 2, 3}),
                       Track(kNote), Chunk("JUNK", {})}),
                 500000},
        Playable{"ExtraTracksBeyondTheHeaderIgnored",
                 Join({Header(1, 1, 96), Track(kNote), Track(Join({kNote, kNote}))}), 500000},
        Playable{"Format2SequencesPlayInTurnEachFromTheDefaultTempo",
                 Join({Header(2, 2, 96), Track(Join({kTempo250000, kNote, kEndOfTrack})),
                       Track(Join({kNote, kEndOfTrack}))}),
                 250000 + 500000},
        Playable{"Smpte25FramesOf40Ticks",
                 Join({Header(0, 1, 0xE728),
                       Track(Join({kTempo250000,
                                   {0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00}}))}),
                 480000}, // 480 ticks of 1 ms; tempo changes have no say
        Playable{"Smpte30DropFrame",
                 Join({Header(0, 1, 0xE30A),
                       Track({0x00, 0x90, 0x3C, 0x64, 0x82, 0x2C, 0x80, 0x3C, 0x00})}),
                 1001000}, // 300 ticks of 1/300 of a 29.97 Hz second
        Playable{"RiffRmidWrapper", Riff(test::OneQuarterNote()), 500000}),
    [](const ::testing::TestParamInfo<Playable>& test) { return std::string(test.param.name); });

// The text event and the F7 packet holding 0xF8 are dropped, while the F0 message stays. Time must
// survive the dropping: the delta of 0x10 before the text is added to the 0x10 after it, so the
// note off comes at 0x20. That note off was in running status and gets its 0x90 written out.
TEST(SmfReader, RebuiltFileHasExplicitStatusAndOnlyWhatPlays) {
    const Bytes file =
        Join({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x64, 0x10, 0xFF, 0x03, 0x01, 'n',
                                       0x10, 0x3C, 0x00, 0x00, 0xF7, 0x01, 0xF8, 0x00, 0xF0,
                                       0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x2F, 0x00})});
    const Bytes expected =
        Join({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x64, 0x20, 0x90, 0x3C, 0x00, 0x00, 0xF0,
                                       0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x2F, 0x00})});
    EXPECT_EQ(ReadSmf(file).playable, expected);
}

// Format, track count and division describe the source, not the rebuilt single track. The unknown
// chunk between the two tracks must neither count as a track nor end the search for the second
// one.
TEST(SmfReader, KeepsWhatTheHeaderSays) {
    const SmfFile file =
        ReadSmf(Join({Header(1, 2, 480), Track(kNote), Chunk("XXXX", {}), Track(kNote)}));
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.trackCount, 2);
    EXPECT_EQ(file.division, 480);
    EXPECT_EQ(file.LengthMilliseconds(), 100u); // 96 ticks of 480 per quarter
}

// One file that must be turned down and the exact text the user gets for it.
struct Refused {
    const char* name;
    Bytes file;
    const char* message;
};

// Keeps failure output to the name of the case, as for Playable.
void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.name;
}

class RefusesFile : public ::testing::TestWithParam<Refused> {};

// A normal return fails the test at once. An exception of another type is not caught here and
// fails it too, so the reader has to report bad input as SmfError.
TEST_P(RefusesFile, WithAMessageForTheUser) {
    try {
        ReadSmf(GetParam().file);
        FAIL() << "the file was accepted";
    } catch (const SmfError& error) {
        // Compares the characters, not the pointers.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// Format 0 at 96 ticks per quarter. The events go in unchanged, so a case can end its track
// anywhere, even inside an event.
Bytes OneTrack(const Bytes& events) {
    return Join({Header(0, 1, 96), Track(events)});
}

// Faults in the container or header get a message of their own, while a fault inside the sole
// track gives the zero-length message when nothing that lasts comes before it. Sizes such as
// 0xFFFFFFFC test the bounds arithmetic: added to the 8 bytes of a chunk head in 32 bits, it would
// wrap round to 4 and seem to fit. 0xE028 asks for 32 frames a second, which is not a SMPTE rate,
// and 0xE700 for 25 frames of no ticks.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusesFile,
    ::testing::Values(
        Refused{"Empty", {}, kNotMidiFileMessage},
        Refused{"Text", {'M', 'I', 'D', 'I', ' ', 'f', 'i', 'l', 'e'}, kNotMidiFileMessage},
        Refused{"RiffWithoutData",
                {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'},
                kNotMidiFileMessage},
        Refused{
            "WaveFile", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, kNotMidiFileMessage},
        Refused{"RiffChunkPastTheEnd",
                {'R', 'I', 'F', 'F', 4,   0,   0,    0,    'R',  'M',
                 'I', 'D', 'd', 'a', 't', 'a', 0xFC, 0xFF, 0xFF, 0xFF},
                kDamagedMidiFileMessage},
        Refused{"HeaderCutShort", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, kDamagedMidiFileMessage},
        Refused{"HeaderTooShort", Join({Chunk("MThd", {0, 0, 0, 1, 0}), Track(kNote)}),
                kDamagedMidiFileMessage},
        Refused{"HeaderLengthPastTheEnd",
                {'M', 'T', 'h', 'd', 0xFF, 0xFF, 0xFF, 0xFC, 0, 0, 0, 1, 0, 96},
                kDamagedMidiFileMessage},
        Refused{"Format3", Join({Header(3, 1, 96), Track(kNote)}), kUnsupportedMidiFormatMessage},
        Refused{"DivisionZero", Join({Header(0, 1, 0), Track(kNote)}), kDamagedMidiFileMessage},
        Refused{"SmpteRateUnknown", Join({Header(0, 1, 0xE028), Track(kNote)}),
                kDamagedMidiFileMessage},
        Refused{"SmpteZeroTicksPerFrame", Join({Header(0, 1, 0xE700), Track(kNote)}),
                kDamagedMidiFileMessage},
        Refused{"NoTracksDeclared", Join({Header(1, 0, 96), Track(kNote)}), kNoTracksMessage},
        Refused{"NoTrackChunks", Join({Header(1, 2, 96), Chunk("XXXX", kNote)}), kNoTracksMessage},
        Refused{"OnlyEndOfTrack", OneTrack(kEndOfTrack), kZeroLengthMessage},
        Refused{"NotesAllAtTickZero", OneTrack({0x00, 0x90, 0x3C, 0x64, 0x00, 0x80, 0x3C, 0x00}),
                kZeroLengthMessage},
        Refused{"OnlyDataWithoutStatus", OneTrack({0x00, 0x3C, 0x64}), kZeroLengthMessage},
        Refused{"OnlyEventsCutShort", OneTrack({0x00, 0x90, 0x3C, 0x94}), kZeroLengthMessage},
        Refused{"NothingBeforeTheCut", OneTrack({0x00, 0x90, 0x3C}), kZeroLengthMessage},
        Refused{"DeltaWithoutEvent", OneTrack({0x60}), kZeroLengthMessage},
        Refused{"OnlyADeltaOfFiveBytes", OneTrack({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00}),
                kZeroLengthMessage},
        Refused{"MetaPastTheTrack", OneTrack({0x00, 0xFF, 0x01, 0x7F, 'a'}), kZeroLengthMessage},
        Refused{"SysExPastTheTrack", OneTrack({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 0x01}),
                kZeroLengthMessage}),
    [](const ::testing::TestParamInfo<Refused>& test) { return std::string(test.param.name); });

// While what() stays the general message for the user, Detail() names the byte and the value found
// there. Offsets count from 0 in the file: the header length is at byte 4 and the division at byte
// 12.
TEST(SmfReader, DamageIsDescribedWithItsPlace) {
    const struct {
        Bytes file;
        const char* detail;
    } cases[] = {
        {Join({Header(0, 1, 0), Track(kNote)}), "byte 12: a division of 0"},
        {Join({Header(0, 1, 0xE028), Track(kNote)}), "byte 12: a SMPTE division of 32 frames"},
        {{'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0, 0, 1, 0, 96}, "byte 4: a header length of 2"},
    };
    // ADD_FAILURE does not leave the function, so the remaining cases still run after one fails.
    for (const auto& c : cases) {
        try {
            ReadSmf(c.file);
            ADD_FAILURE() << c.detail << ": the file was accepted";
        } catch (const SmfError& error) {
            EXPECT_STREQ(error.what(), kDamagedMidiFileMessage);
            // Searching backwards from position 0 can match at the very start alone, so this
            // checks a prefix and leaves the rest of the detail free.
            EXPECT_EQ(error.Detail().rfind(c.detail, 0), 0u) << error.Detail();
        }
    }
}

// The keys of the notes that sound in a file made by the reader, in order.
std::vector<int> KeysPlayed(const Bytes& playable) {
    // Walks the events without bounds checks, so it needs a complete, well-formed file with a
    // single track, as the reader rebuilds it.
    std::vector<int> keys;
    // The header chunk takes 14 bytes and the track's tag and length 8 more.
    std::size_t at = 22; // after the header and the track's chunk head
    // Reads a variable-length number and leaves `at` behind it. Seven bits come from each byte,
    // high ones first: 0x81 0x40 gives 1 * 128 + 64 = 192.
    auto number = [&] {
        std::uint32_t value = 0;
        // A set top bit says that another byte follows; the last byte has it clear and is added in
        // the return.
        while (playable[at] & 0x80) {
            value = value << 7 | (playable[at++] & 0x7F);
        }
        return value << 7 | playable[at++];
    };
    while (at < playable.size()) {
        // The delta is read just to get past it, as order matters here and time does not.
        number();
        // Taken as a status without a check: a file in running status would be misread from here
        // on, so this relies on the reader writing the status out.
        const std::uint8_t status = playable[at++];
        if (status == 0xFF) {
            // Steps over the meta type; the length comes next.
            ++at;
            // The right side of a compound assignment is evaluated first, so `at` is already past
            // the length bytes when the length is added to it.
            at += number();
        } else if (status == 0xF0) {
            // The length of a system exclusive message follows its status directly, with no type
            // byte between, and includes the closing 0xF7.
            at += number();
        } else if ((status & 0xE0) == 0xC0) {
            // Program change (0xC0) and channel pressure (0xD0) have a single data byte; the mask
            // covers both on all 16 channels.
            ++at;
        } else {
            // A note on with velocity 0 is a note off, so it must not count as a key played.
            if ((status & 0xF0) == 0x90 && playable[at + 1] != 0) {
                keys.push_back(playable[at]);
            }
            // The other channel messages have two data bytes.
            at += 2;
        }
    }
    return keys;
}

// C, D, E, F, each a quarter note, the later notes in running status; `between` comes after C.
Bytes Scale(const Bytes& between) {
    // Velocity 0 ends the notes, so one 0x90 serves all four. The notes after `between` have no
    // status of their own: if the reader loses the running status there, D, E and F go missing.
    // The first note takes 7 bytes, which puts `between` at byte 29 of a file made by OneTrack.
    // Without `between` the scale is 25 bytes long, and it has no end of track.
    return Join({{0x00, 0x90, 60, 0x64, 0x60, 60, 0x00},
                 between,
                 {0x00, 62, 0x64, 0x60, 62, 0x00, 0x00, 64, 0x64, 0x60, 64, 0x00, 0x00, 65, 0x64,
                  0x60, 65, 0x00}});
}

// Whether a note on what was passed over begins with `start`.
::testing::AssertionResult SaysSkipped(const SmfFile& file, const std::string& start) {
    // One match is enough; other notes may stand before or after it.
    for (const std::string& line : file.skipped.Kept()) {
        if (line.starts_with(start)) {
            return ::testing::AssertionSuccess();
        }
    }
    // Lists the notes that were kept, so that a failure shows how the wording or the place
    // differs.
    auto failure = ::testing::AssertionFailure() << "no note begins \"" << start << "\":";
    for (const std::string& line : file.skipped.Kept()) {
        failure << "\n  " << line;
    }
    return failure;
}

// A damaged or unusual file that must still play, with the length, the keys and the note expected
// of it.
struct PassedOver {
    std::string name;
    Bytes file;
    double seconds;
    std::vector<int> keys;
    std::string skipped; // the start of the line that says what was passed over
};

// Prints the name alone, as for the other cases.
void PrintTo(const PassedOver& c, std::ostream* out) {
    *out << c.name;
}

// Builds the cases in code, since names and expected notes are derived from the status bytes and
// the damage is done by cutting complete files.
std::vector<PassedOver> PassedOverCases() {
    std::vector<PassedOver> cases;
    // Four quarter notes at the default tempo, hence the 2.0 seconds of the cases that lose none.
    const std::vector<int> scale = {60, 62, 64, 65};
    // Each system common and real-time status with the data bytes MIDI gives it.
    const std::pair<std::uint8_t, Bytes> strays[] = {
        {0xF1, {0x12}}, {0xF2, {0x01, 0x02}}, {0xF3, {0x05}}, {0xF4, {}}, {0xF5, {}},
        {0xF6, {}},     {0xF8, {}},           {0xF9, {}},     {0xFA, {}}, {0xFB, {}},
        {0xFC, {}},     {0xFD, {}},           {0xFE, {}}};
    // 0xF0, 0xF7 and 0xFF are not in the list because in a file they begin system exclusive
    // packets and meta events, which have lengths of their own.
    for (const auto& [status, data] : strays) {
        const char digits[] = "0123456789ABCDEF";
        // The two hex digits after the five letters of "Stray" serve twice: StrayF1 is the test
        // name, and substr(5) puts F1 into the expected note.
        std::string name = "Stray";
        name += digits[status >> 4];
        name += digits[status & 0xF];
        // The delta is at byte 29 and the stray status at byte 30, the place the note must give.
        // The expected text stops at "data byte", so it matches the singular and the plural alike.
        cases.push_back({name, OneTrack(Join({Scale(Join({{0x00, status}, data})), kEndOfTrack})),
                         2.0, scale,
                         "track 1, byte 30: system message 0x" + name.substr(5) + " with " +
                             std::to_string(data.size()) + " data byte"});
    }
    // 25 bytes of scale and 4 of end of track make the 29 declared. The byte cut off belongs to
    // the end of track, so no note is lost. Byte 18 is where the track's length field starts.
    Bytes cutEnd = OneTrack(Join({Scale({}), kEndOfTrack}));
    cutEnd.pop_back();
    cases.push_back({"LastByteMissing", cutEnd, 2.0, scale,
                     "track 1, byte 18: 29 bytes declared, 28 in the file"});
    // The first track chunk takes 20 bytes after the 14 of the header, so the second starts at
    // byte 34 and its length field at 38.
    Bytes cutNote = Join({Header(1, 2, 96), Track(Join({kNote, kEndOfTrack})), Track(Scale({}))});
    cutNote.resize(cutNote.size() - 5); // inside the note on of F
    // Both tracks begin with C at tick 0, so 60 comes twice once they are merged. F is lost, which
    // leaves three quarter notes, 1.5 seconds.
    cases.push_back({"LastTrackCutInsideANote",
                     cutNote,
                     1.5,
                     {60, 60, 62, 64},
                     "track 2, byte 38: 25 bytes declared, 20 in the file"});
    // The track declares 4294967292 bytes and has 8. Added to its start at byte 22 in 32 bits,
    // that size would wrap round to 18, so the reader has to compare it with what is left.
    cases.push_back({"TrackLengthFFFFFFFC",
                     Join({Header(0, 1, 96), {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFC}, kNote}),
                     0.5,
                     {60},
                     "track 1, byte 18: 4294967292 bytes declared, 8 in the file"});
    return cases;
}

class PlaysWhatOtherPlayersPlay : public ::testing::TestWithParam<PassedOver> {};

// Length, keys and note are checked together: a stray byte taken for data could keep the length
// right and still change the notes.
TEST_P(PlaysWhatOtherPlayersPlay, AndSaysWhatWasPassedOver) {
    const SmfFile file = ReadSmf(GetParam().file);
    EXPECT_NEAR(file.lengthMicroseconds / 1e6, GetParam().seconds, 1e-9);
    EXPECT_EQ(KeysPlayed(file.playable), GetParam().keys);
    EXPECT_TRUE(SaysSkipped(file, GetParam().skipped));
}

// The names go to GoogleTest as they are, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, PlaysWhatOtherPlayersPlay, ::testing::ValuesIn(PassedOverCases()),
                         [](const ::testing::TestParamInfo<PassedOver>& test) {
                             return test.param.name;
                         });

// Messages meant for the device are taken out of the play and listed in systemMessages. In the
// rebuilt file a text event stands at the tick of each, holding its index in that list, so that
// the play can be matched with the list.
TEST(SmfReader, SystemMessagesForTheDeviceLeaveTheirNumbersInThePlay) {
    // A Roland GS message that makes a part a rhythm part: address 40 11 15, value 01, then the
    // checksum. Address and value add up to 0x67, and 0x19 brings the sum to 0x80, whose low seven
    // bits are 0 as the format demands.
    const Bytes gsDrums = {0x00, 0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12,
                           0x40, 0x11, 0x15, 0x01, 0x19, 0xF7};
    // The master coarse tuning divided into two packets, a GM system on at the same tick after it
    const Bytes divided = {0x10, 0xF0, 0x03, 0x7F, 0x7F, 0x04, 0x00, 0xF7, 0x04, 0x04, 0x00,
                           0x42, 0xF7, 0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes other = {0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7}; // stays for the synthesizer
    // The order of the pieces fixes the indexes: drums 0, tuning 1, system on 2. The fourth
    // message gets none.
    const SmfFile file = ReadSmf(OneTrack(Join({gsDrums, divided, other, kNote})));
    using Kind = SystemMessage::Kind;
    // Must stop the test on failure, because the lines below index the list.
    ASSERT_EQ(file.systemMessages.size(), 3u);
    EXPECT_EQ(file.systemMessages[0].kind, Kind::RhythmPart);
    // Channels count from 0, so the part addressed as 11 is channel 0.
    EXPECT_EQ(file.systemMessages[0].channel, 0);
    EXPECT_EQ(file.systemMessages[0].value, 1);
    EXPECT_EQ(file.systemMessages[1].kind, Kind::MasterCoarseTuning);
    // The tick is that of the first packet, 0x10, although the message is complete only with the
    // second.
    EXPECT_EQ(file.systemMessages[1].tick, 16u);
    // Coarse tuning is centred on 0x40, so the 0x42 in the second packet means two semitones up.
    EXPECT_EQ(file.systemMessages[1].value, 2);
    EXPECT_EQ(file.systemMessages[2].kind, Kind::SystemOn);
    // The one-character texts '0', '1' and '2' replace the three messages, and the second packet
    // of the tuning leaves nothing. The message beginning with 0x43 stays whole, in its place
    // between the last marker and the note.
    const Bytes expected =
        OneTrack({0x00, 0xFF, 0x01, 0x01, '0',  0x10, 0xFF, 0x01, 0x01, '1',  0x00,
                  0xFF, 0x01, 0x01, '2',  0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7, 0x00,
                  0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(file.playable, expected);
}

// Nothing but a regular file is read, and nothing waits: a FIFO would hold the reader until
// someone writes to it.
TEST(SmfReader, FilesThatCannotBeReadSaySo) {
    // The special files are made in a folder of their own, so that one call can clear them away at
    // the end.
    const fs::path folder = test::TempPath("smf_reader_folder");
    fs::create_directories(folder);
    // A path that does not exist has its own message; things that exist but are not regular files
    // share the other one.
    std::vector<std::pair<fs::path, const char*>> cases = {
        {"/nonexistent/velmo.mid", kMidiFileMissingMessage}};
    for (const test::NonFile kind : test::kNonFiles) {
        const fs::path path = folder / (std::string(test::NonFileName(kind)) + ".mid");
        test::MakeNonFile(kind, path);
        cases.emplace_back(path, kMidiFileUnreadableMessage);
    }
    // Failures here do not end the test, so the other paths are still tried and the folder is
    // still removed.
    for (const auto& [path, message] : cases) {
        try {
            ReadSmfFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const SmfError& error) {
            EXPECT_STREQ(error.what(), message) << path;
        }
    }
    fs::remove_all(folder);
}

// Lengths against python3-mido, an independent reader, on real files.
TEST(SmfReader, LengthsOfRealFilesAgreeWithMido) {
    // The directory goes into the command unquoted so that the shell expands *.mid; its path must
    // therefore be free of spaces and shell characters.
    const fs::path data = VELMO_TEST_DATA_DIR;
    const std::string command = "/usr/bin/python3 " +
                                (data / "midi_lengths_against_mido.py").string() + " --print " +
                                data.string() + "/*.mid 2>/dev/null";
    // popen starts a shell and succeeds even if Python is missing; that shows later, as no output
    // and a failing exit status.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char path[4096];
    double expected = 0;
    int compared = 0;
    // Reads one path and its length in seconds per round, and stops at the end of the output or at
    // a line of another shape. The width of 4095 leaves room for the closing zero in `path`.
    while (std::fscanf(pipe, "%4095s %lf", path, &expected) == 2) {
        // Both sides are in seconds, and 1e-5 allows them to differ by 10 microseconds.
        EXPECT_NEAR(ReadSmfFile(path).lengthMicroseconds / 1e6, expected, 1e-5) << path;
        ++compared;
    }
    // Closing the pipe waits for the script and yields its exit status, so it comes before the
    // decision to skip.
    const int status = pclose(pipe);
    // A script that fails after some lines also leads here, so a partial comparison does not count
    // as a pass.
    if (compared == 0 || status != 0) {
        GTEST_SKIP() << "python3-mido is not available";
    }
}

} // namespace
} // namespace velmo
