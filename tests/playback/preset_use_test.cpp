// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/preset_use.h"
#include "playback/sound_library_logs.h"
#include "smf_bytes.h"

#include <algorithm>
#include <filesystem>
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace velmo {

// GoogleTest finds this by argument-dependent lookup, so it stands in the namespace of PresetKey,
// outside the unnamed one below; a failed comparison then shows 8:5 rather than raw bytes.
void PrintTo(const PresetKey& key, std::ostream* out) {
    *out << key.bank << ':' << key.program;
}

namespace {

using test::Bytes;

// The presets of a small SoundFont: no 0:99, no 8:4... as listed.
const std::vector<PresetKey> kSoundFont = {{0, 0}, {0, 4}, {0, 5},   {0, 16},   {0, 40},
                                           {8, 5}, {8, 6}, {128, 0}, {128, 16}, {128, 25}};
// What a file without any program change yields, as the case NoProgramChange checks. Every
// expected list starts with these two.
const std::vector<PresetKey> kReset = {{0, 0}, {128, 0}};

// GS: part 1 (the first channel) becomes a drum part.
const Bytes kFirstPartDrums = {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12,
                               0x40, 0x11, 0x15, 0x01, 0x19, 0xF7};
// In a file, the byte after 0xF0 is the length of the rest, the closing 0xF7 included: 5 here.
// These messages carry no delta time, so a case puts its own 0x00 before them.
const Bytes kGm2SystemOn = {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x03, 0xF7};
const Bytes kXgSystemOn = {0xF0, 0x08, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
const Bytes kGsReset = {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};

struct PresetCase {
    const char* name;
    // Has to end on a complete event, because the closing note that follows brings its own delta
    // time.
    Bytes events;                 // delta times and events, before the end of the track
    // Listed in the order of first selection, without those already in kReset: the whole lists are
    // compared, order included.
    std::vector<PresetKey> added; // after those of a reset synthesizer
};

void PrintTo(const PresetCase& c, std::ostream* out) {
    *out << c.name;
}

class PresetsOfAFile : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetsOfAFile, AreThoseItsProgramChangesSelect) {
    // A note closes each file, since one that lasts no time is not played at all.
    const Bytes note = {0x00, 0x93, 0x3C, 0x64, 0x60, 0x83, 0x3C, 0x00};
    // The closing note is on the fourth channel (status 0x93), whose program no case changes, so
    // it brings in no preset of its own.
    const Bytes file =
        test::Join({test::Header(0, 1, 96),
                    test::Track(test::Join({GetParam().events, note, test::kEndOfTrack}))});
    std::vector<PresetKey> expected = kReset;
    expected.insert(expected.end(), GetParam().added.begin(), GetParam().added.end());
    EXPECT_EQ(PresetsPlayedBy(ReadSmf(file),
                              [](PresetKey key) {
                                  // Stands in for a loaded SoundFont: the fallbacks depend only on
                                  // which keys this answers true for, so the cases need no
                                  // SoundFont file.
                                  return std::find(kSoundFont.begin(), kSoundFont.end(), key) !=
                                         kSoundFont.end();
                              }),
              expected);
}

// Tracing some cases against kSoundFont: EachProgramOnce selects 40, 4, 40 and 0, and the second
// 40 and the 0:0 of the reset are not listed again. 8:4 is missing, so bank 0 gives 0:4. 0:99 is
// missing in the first bank too, so it ends at 0:0, which adds nothing; likewise drum kit 30 ends
// at 128:0. Bank 120 means drums only after the GM2 message; without it, it is just a missing
// bank, giving 0:16. The two longest deltas add up to 536870910 ticks, twice what one delta can
// hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetsOfAFile,
    ::testing::Values(
        PresetCase{"NoProgramChange", {}, {}},
        PresetCase{"EachProgramOnce",
                   {0x00, 0xC0, 40, 0x00, 0xC1, 4, 0x60, 0xC0, 40, 0x00, 0xC2, 0},
                   {{0, 40}, {0, 4}}},
        PresetCase{"BankSelectedBefore", {0x00, 0xB0, 0x00, 8, 0x00, 0xC0, 5}, {{8, 5}}},
        PresetCase{
            "MissingBankFallsBackToTheFirst", {0x00, 0xB0, 0x00, 8, 0x00, 0xC0, 4}, {{0, 4}}},
        PresetCase{"MissingProgramFallsBackToTheFirstPreset", {0x00, 0xC0, 99}, {}},
        PresetCase{"DrumChannelTakesADrumKit", {0x00, 0xC9, 25, 0x00, 0xC9, 30}, {{128, 25}}},
        PresetCase{"PartMadeDrumsCountsBothWays",
                   test::Join({{0x00}, kFirstPartDrums, {0x00, 0xC0, 16}}),
                   {{0, 16}, {128, 16}}},
        PresetCase{"Gm2RhythmBankTakesADrumKit",
                   test::Join({{0x00}, kGm2SystemOn, {0x00, 0xB0, 0x00, 120, 0x00, 0xC0, 16}}),
                   {{128, 16}}},
        PresetCase{"XgBanksTakeDrumKitsAndNormalVoices",
                   test::Join({{0x00},
                               kXgSystemOn,
                               {0x00, 0xB1, 0x00, 127, 0x00, 0xC1, 25, 0x00, 0xB9, 0x00, 0x00, 0x00,
                                0xC9, 40}}),
                   {{128, 25}, {0, 40}}},
        PresetCase{"DrumBankWithoutASystemOnIsAMissingBank",
                   {0x00, 0xB0, 0x00, 120, 0x00, 0xC0, 16},
                   {{0, 16}}},
        PresetCase{"ProgramAfterAGapWiderThanOneDelta",
                   // a text event, which does not play, between the two longest deltas
                   {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x01, 'x', 0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 5},
                   {{0, 5}}},
        PresetCase{"SystemResetForgetsTheBank",
                   test::Join({{0x00, 0xB0, 0x00, 8, 0x00}, kGsReset, {0x00, 0xC0, 5}}),
                   {{0, 5}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The presets a program change selects are those FluidSynth itself selects, with its fallbacks,
// on each SoundFont the program is tried with: should a new FluidSynth fall back otherwise, a
// play would select a preset not made resident for it.
class PresetsAsFluidSynthSelects : public ::testing::TestWithParam<const char*> {};

// Plays the same bank and program to a real synthesizer and to PresetsPlayedBy, and compares what
// each selects.
TEST_P(PresetsAsFluidSynthSelects, ForEveryBankAndProgramOnAMelodicAndTheDrumChannel) {
    const std::filesystem::path soundFont = GetParam();
    if (!std::filesystem::exists(soundFont)) {
        GTEST_SKIP() << soundFont << " is not installed";
    }
    RouteSoundLibraryLogs(); // a warning for each substitution, else
    const std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(
        new_fluid_settings(), &delete_fluid_settings);
    // Declared after the settings so that it is destroyed before them: a synthesizer must not
    // outlive the settings it was made from.
    const std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(
        new_fluid_synth(settings.get()), &delete_fluid_synth);
    // The last argument makes the channels choose their presets anew, from this SoundFont.
    const int id = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
    ASSERT_NE(id, FLUID_FAILED);
    // The synthesizer owns the font, so it is not deleted here and is valid only as long as synth.
    fluid_sfont_t* const font = fluid_synth_get_sfont_by_id(synth.get(), id);
    // Asks the very font the synthesizer plays from, so a difference can only come from how a
    // preset is chosen.
    const auto exists = [font](PresetKey key) {
        return fluid_sfont_get_preset(font, key.bank, key.program) != nullptr;
    };
    const Bytes note = {0x00, 0x93, 0x3C, 0x64, 0x60, 0x83, 0x3C, 0x00};
    const auto presetsOf = [&](const Bytes& events) {
        return PresetsPlayedBy(
            ReadSmf(test::Join({test::Header(0, 1, 96),
                                test::Track(test::Join({events, note, test::kEndOfTrack}))})),
            exists);
    };
    // The baseline comes from a file without program changes instead of kReset, since the presets
    // a reset selects depend on which ones this SoundFont has.
    const std::vector<PresetKey> reset = presetsOf({});
    int failures = 0;
    // Counted from 0, so 9 is the drum channel, MIDI channel 10. Together that makes 2 * 128 * 128
    // = 32768 comparisons.
    for (const int channel : {0, 9}) {
        for (int bank = 0; bank < 128; ++bank) {
            for (int program = 0; program < 128; ++program) {
                // Controller 0 selects the bank, and it goes first because a bank takes effect
                // only with the next program change. The file built below keeps the same order.
                fluid_synth_cc(synth.get(), channel, 0, bank);
                fluid_synth_program_change(synth.get(), channel, program);
                std::vector<PresetKey> expected = reset;
                // Null when the channel has no preset; the baseline alone is then expected.
                if (fluid_preset_t* const chosen =
                        fluid_synth_get_channel_preset(synth.get(), channel)) {
                    const PresetKey key{fluid_preset_get_banknum(chosen),
                                        fluid_preset_get_num(chosen)};
                    // A preset the reset already selected is listed once, so only a new one goes
                    // at the end.
                    if (std::find(expected.begin(), expected.end(), key) == expected.end()) {
                        expected.push_back(key);
                    }
                }
                const auto status = static_cast<std::uint8_t>(channel);
                // The channel is the low half of a status byte: for channel 9 these are 0xB9 and
                // 0xC9.
                const std::vector<PresetKey> listed = presetsOf(
                    {0x00, static_cast<std::uint8_t>(0xB0 | status), 0x00,
                     static_cast<std::uint8_t>(bank), 0x00,
                     static_cast<std::uint8_t>(0xC0 | status), static_cast<std::uint8_t>(program)});
                EXPECT_EQ(listed, expected)
                    << "channel " << channel + 1 << ", bank " << bank << ", program " << program;
                // Only mismatches are counted, since && skips the increment otherwise. The
                // eleventh ends the test, as FAIL returns, so that a changed fallback does not
                // print thousands of failures.
                if (listed != expected && ++failures > 10) {
                    FAIL() << "and more";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SoundFonts, PresetsAsFluidSynthSelects,
                         ::testing::Values("/usr/share/sounds/sf2/TimGM6mb.sf2",
                                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"),
                         [](const auto& test) {
                             // Test names may hold only letters, digits and underscores, so the
                             // folder and the extension are dropped, leaving for instance
                             // FluidR3_GM.
                             return std::filesystem::path(test.param).stem().string();
                         });

} // namespace
} // namespace velmo
