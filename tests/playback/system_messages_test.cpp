// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendered_sound.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <span>
#include <string>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Join;

// Renders short MIDI files with a real SoundFont and measures the sound, to check what system
// exclusive messages do to pitch, level and drum parts. SysEx() and Note() build events,
// WriteFile() wraps them into a file, and test::RenderLeft() turns that into samples. Each event
// starts at the tick of the one before, and only the end of a note moves time on, by one second.
// The order in which events are joined therefore decides which second of the sound a note fills.
// Without the SoundFont the tests are skipped.
const fs::path kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// At 96 ticks per quarter and the default tempo one second is 192 ticks (81 40 as a delta).
const Bytes kOneSecond = {0x81, 0x40};

// The length is written as a single byte, which a MIDI file reads as a whole number only below
// 128, so the body must stay shorter than that. It counts the closing F7 but not the F0: the seven
// bytes of kHalfVolume give 00 F0 07 and then the body.
Bytes SysEx(const Bytes& body) {
    return Join({{0x00, 0xF0, static_cast<std::uint8_t>(body.size())}, body});
}

// A note held for a second on a channel (0 to 15), from the tick of the event before.
Bytes Note(std::uint8_t channel, std::uint8_t key) {
    // The channel fills the low four bits of the status byte: channel 9 gives 0x99 for the note on
    // and 0x89 for the note off.
    return Join({{0x00, static_cast<std::uint8_t>(0x90 | channel), key, 0x64},
                 kOneSecond,
                 {static_cast<std::uint8_t>(0x80 | channel), key, 0x00}});
}

// Writes a format 0 file with one track and adds the end of the track itself, so the events must
// not contain one. The 96 ticks per quarter are what makes kOneSecond last a second. The stream is
// a temporary, closed before the path is returned; the caller removes the file.
fs::path WriteFile(const std::string& name, const Bytes& events) {
    const Bytes bytes =
        Join({test::Header(0, 1, 96), test::Track(Join({events, test::kEndOfTrack}))});
    const fs::path path = test::TempPath("system_messages_" + name + ".mid");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct Tuning {
    const char* name;
    Bytes messages; // between the two notes
    double hertz;   // of the second A4
    double db;      // its level against the first; another key's sample differs by up to 3
};

void PrintTo(const Tuning& c, std::ostream* out) {
    *out << c.name;
}

const Bytes kCoarseUp2 = SysEx({0x7F, 0x7F, 0x04, 0x04, 0x00, 0x42, 0xF7});
const Bytes kHalfVolume = SysEx({0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7});
// GS scale tuning of part 1 (the first channel), A (the tenth key of the octave) 50 cents up.
const Bytes kScaleA50CentsUpOnPart1 =
    SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x49, 0x72, 0x54, 0xF7});

class MasterSettings : public ::testing::TestWithParam<Tuning> {
protected:
    // A skip in SetUp also keeps the test's body from running.
    void SetUp() override {
        if (!fs::exists(kSmallSoundFont)) {
            GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        }
    }
};

// A4 on the piano, the message, A4 again: its pitch and level.
TEST_P(MasterSettings, ChangeThePitchAndLevelOfWhatFollows) {
    const fs::path file =
        WriteFile(GetParam().name, Join({Note(0, 69), GetParam().messages, Note(0, 69)}));
    const std::vector<float> sound = test::RenderLeft(file, kSmallSoundFont);
    // The first note is the reference and must still be at 440 Hz. The search stops at 700 Hz,
    // which leaves out the octave above each of the expected pitches.
    EXPECT_NEAR(test::StrongestFrequency(sound, 0.1, 0.5, 300, 700), 440, 1.5);
    EXPECT_NEAR(test::StrongestFrequency(sound, 1.1, 1.5, 300, 700), GetParam().hertz, 1.5);
    const double tolerance = GetParam().hertz == 440 ? 0.3 : 3;
    // Both windows start 0.1 s into their note and are equally long, so the same part of each note
    // is compared.
    EXPECT_NEAR(test::RmsDb(sound, 1.1, 1.5) - test::RmsDb(sound, 0.1, 0.5), GetParam().db,
                tolerance);
    fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MasterSettings,
    ::testing::Values(
        Tuning{"CoarseUpTwoSemitones", kCoarseUp2, 493.88, 0},
        Tuning{"FineUpFiftyCents", SysEx({0x7F, 0x7F, 0x04, 0x03, 0x00, 0x60, 0xF7}), 452.89, 0},
        Tuning{"CoarseAndFineDown",
               Join({SysEx({0x7F, 0x7F, 0x04, 0x04, 0x00, 0x3F, 0xF7}),
                     SysEx({0x7F, 0x7F, 0x04, 0x03, 0x00, 0x30, 0xF7})}),
               408.43, 0}, // -125 cents
        Tuning{"CoarseInF7Packets",
               {0x00, 0xF0, 0x03, 0x7F, 0x7F, 0x04, 0x00, 0xF7, 0x04, 0x04, 0x00, 0x42, 0xF7},
               493.88,
               0},
        Tuning{"HalfMasterVolume", kHalfVolume, 440, -6.02},
        Tuning{"GmSystemOnResets",
               Join({kCoarseUp2, kHalfVolume, SysEx({0x7E, 0x7F, 0x09, 0x01, 0xF7})}), 440, 0},
        Tuning{"Gm2SystemOnResets",
               Join({kCoarseUp2, kHalfVolume, SysEx({0x7E, 0x7F, 0x09, 0x03, 0xF7})}), 440, 0},
        Tuning{"GsResetResets",
               Join({kCoarseUp2, kHalfVolume,
                     SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7})}),
               440, 0},
        Tuning{"GsScaleTuningOfThePart", kScaleA50CentsUpOnPart1, 452.89, 0},
        Tuning{"GsScaleTuningOfAnotherPart",
               SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x12, 0x49, 0x72, 0x53, 0xF7}), 440, 0},
        Tuning{"GsScaleTuningOfOtherKeys",
               SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x40, 0x00, 0x7F, 0x30, 0xF7}), 440, 0},
        Tuning{
            "GsScaleAndMasterTuningAdd",
            Join({kCoarseUp2, SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x49, 0x0E, 0x58, 0xF7})}),
            479.82, 0}, // +200 - 50 cents
        Tuning{"GsResetUndoesScaleTuning",
               Join({kScaleA50CentsUpOnPart1,
                     SysEx({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7})}),
               440, 0},
        Tuning{"XgSystemOnResets",
               Join({kCoarseUp2, kHalfVolume,
                     SysEx({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7})}),
               440, 0}),
    [](const ::testing::TestParamInfo<Tuning>& test) { return std::string(test.param.name); });

// Part 0 addresses channel 10 and part 1 channel 1, as the table below uses them. The checksum
// brings the sum of address and value to a multiple of 128: for part 1 as drums, 64 + 17 + 21 + 1
// = 103 gives 25. The last remainder turns 128 into 0, which keeps the result a data byte.
Bytes GsRhythmPart(std::uint8_t part, bool drums) {
    const std::uint8_t address = static_cast<std::uint8_t>(0x10 | part);
    const std::uint8_t value = drums ? 1 : 0;
    const std::uint8_t checksum = (128 - (0x40 + address + 0x15 + value) % 128) % 128;
    return SysEx({0x41, 0x10, 0x42, 0x12, 0x40, address, 0x15, value, checksum, 0xF7});
}

// One second of events, each with its note at the start: a drum dies away, an organ holds.
struct DrumSecond {
    const char* what;
    Bytes events;
    bool drums;
};

void ExpectDrumsEachSecond(const std::string& name, std::span<const DrumSecond> seconds) {
    Bytes events;
    for (const auto& second : seconds) {
        events = Join({events, second.events});
    }
    const fs::path file = WriteFile(name, events);
    const std::vector<float> sound = test::RenderLeft(file, kSmallSoundFont);
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        const double drop =
            test::RmsDb(sound, i + 0.05, i + 0.25) - test::RmsDb(sound, i + 0.7, i + 0.95);
        if (seconds[i].drums) {
            EXPECT_GT(drop, 25) << seconds[i].what;
        } else {
            EXPECT_LT(drop, 6) << seconds[i].what;
        }
    }
    fs::remove(file);
}

// An organ holds its level while the key is down; the bongo drum on middle C dies away.
TEST(GsDrumPart, ChangesThereAndBack) {
    if (!fs::exists(kSmallSoundFont)) {
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    const Bytes organ = {0x00, 0xC0, 19};
    const DrumSecond seconds[] = {
        {"channel 1 as set up", Join({organ, Note(0, 60)}), false},
        {"channel 1 made drums", Join({GsRhythmPart(1, true), Note(0, 60)}), true},
        {"channel 10 made normal", Join({GsRhythmPart(0, false), {0x00, 0xC9, 19}, Note(9, 60)}),
         false},
        {"channel 1 normal again", Join({GsRhythmPart(1, false), Note(0, 60)}), false},
        {"channel 10 drums again", Join({GsRhythmPart(0, true), Note(9, 60)}), true},
    };
    ExpectDrumsEachSecond("gs_drums", seconds);
}

const Bytes kGm2SystemOn = SysEx({0x7E, 0x7F, 0x09, 0x03, 0xF7});
const Bytes kXgSystemOn = SysEx({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});

// Bank select MSB, then program 19 (the organ, or a drum kit) on channel 1.
Bytes BankAndOrgan(std::uint8_t msb) {
    return {0x00, 0xB0, 0x00, msb, 0x00, 0xC0, 19};
}

// After a GM2 or XG system on, and only then, the bank of a program change makes its channel a
// drum channel or a normal one.
TEST(DrumBanks, FollowTheSystemTurnedOn) {
    if (!fs::exists(kSmallSoundFont)) {
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    const DrumSecond seconds[] = {
        {"GM2 rhythm bank without a system on", Join({BankAndOrgan(120), Note(0, 60)}), false},
        {"GM2 rhythm bank", Join({kGm2SystemOn, BankAndOrgan(120), Note(0, 60)}), true},
        {"GM2 melody bank", Join({BankAndOrgan(121), Note(0, 60)}), false},
        {"XG drum kit bank", Join({kXgSystemOn, BankAndOrgan(127), Note(0, 60)}), true},
        {"XG normal voice bank", Join({BankAndOrgan(0), Note(0, 60)}), false},
        {"XG SFX kit bank", Join({BankAndOrgan(126), Note(0, 60)}), true},
        {"XG bank without its program change", Join({{0x00, 0xB0, 0x00, 0x00}, Note(0, 60)}), true},
        {"GM2 rhythm bank under XG", Join({BankAndOrgan(120), Note(0, 60)}), true},
        {"XG drum bank under GM2", Join({kGm2SystemOn, BankAndOrgan(127), Note(0, 60)}), false},
    };
    ExpectDrumsEachSecond("drum_banks", seconds);
}

} // namespace
} // namespace velmo
