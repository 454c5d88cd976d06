// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_event_list.h"
#include "playback/midi_port_sequencer.h"
#include "playback/smf_reader.h"
#include "smf_bytes.h"

#include <gtest/gtest.h>
#include <string>

namespace velmo {
namespace {

using test::Bytes;
using test::Header;
using test::Join;
using test::kEndOfTrack;
using test::Track;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kCycle = 256;

struct Sent {
    std::uint64_t at; // clock units from the first cycle
    Bytes bytes;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    out << sent.at << ':';
    for (std::uint8_t byte : sent.bytes) {
        out << ' ' << std::hex << int{byte} << std::dec;
    }
    return out;
}

// The sequencer driven in cycles as an output would drive it, keeping what it sends.
class SequencerRun {
public:
    explicit SequencerRun(const Bytes& smf) { Load(smf); }
    void Load(const Bytes& smf) {
        SmfFile file = ReadSmf(smf);
        MidiEventList events(file);
        sequencer.Load(std::move(file), std::move(events), kRate);
    }

    // Runs cycles for about that long; answers how many ends were reported.
    int For(std::uint64_t milliseconds) {
        int ends = 0;
        for (std::uint64_t done = 0; done < milliseconds * kRate / 1000; done += kCycle) {
            ends += sequencer.Cycle(
                0, kCycle, [this](std::uint32_t offset, std::span<const std::uint8_t> bytes) {
                    EXPECT_LT(offset, kCycle);
                    sent.push_back({clock + offset, Bytes(bytes.begin(), bytes.end())});
                    return true;
                });
            clock += kCycle;
        }
        return ends;
    }
    std::vector<Bytes> SentBytes() const {
        std::vector<Bytes> bytes;
        for (const Sent& each : sent) {
            bytes.push_back(each.bytes);
        }
        return bytes;
    }

    MidiPortSequencer sequencer;
    std::uint64_t clock = 0;
    std::vector<Sent> sent;
};

std::uint64_t Units(double milliseconds) {
    return static_cast<std::uint64_t>(milliseconds * kRate / 1000 + 0.5);
}

// Eight eighth notes at 96 ticks per quarter: four at 120 bpm (250 ms each), then a tempo of
// 60 bpm (500 ms each).
Bytes Scale() {
    Bytes events;
    const std::uint8_t keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            events.insert(events.end(), {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
        }
        events.insert(events.end(), {0x00, 0x90, keys[i], 0x64, 0x30, 0x80, keys[i], 0x00});
    }
    return Join({Header(0, 1, 96), Track(Join({events, kEndOfTrack}))});
}

TEST(MidiPortSequencer, SendsEachMessageAtItsTimeAndEndsAtTheLength) {
    SequencerRun run(Scale());
    run.sequencer.Start();
    EXPECT_EQ(run.For(3100), 1);
    std::vector<Sent> expected;
    const std::uint8_t keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i) {
        const double on = i < 4 ? i * 250.0 : 1000 + (i - 4) * 500.0;
        const double off = on + (i < 4 ? 250 : 500);
        expected.push_back({Units(on), {0x90, keys[i], 0x64}});
        expected.push_back({Units(off), {0x80, keys[i], 0x00}});
    }
    EXPECT_EQ(run.sent, expected);
    EXPECT_FALSE(run.sequencer.Playing());
    EXPECT_EQ(run.sequencer.PositionMicroseconds(), 3'000'000u);
}

TEST(MidiPortSequencer, CyclesThatCouldNotRunAreMadeUpWithoutLosingTime) {
    SequencerRun run(Scale());
    run.sequencer.Start();
    run.For(240);
    // Two cycles missed around the second note (250 ms): it goes at the start of the next.
    const std::uint64_t missedFrom = run.clock;
    run.clock += 2 * kCycle;
    run.sequencer.Cycle(
        2 * kCycle, kCycle, [&run](std::uint32_t offset, std::span<const std::uint8_t> bytes) {
            run.sent.push_back({run.clock + offset, Bytes(bytes.begin(), bytes.end())});
            return true;
        });
    run.clock += kCycle;
    ASSERT_LT(missedFrom, Units(250));
    ASSERT_GE(missedFrom + 2 * kCycle, Units(250));
    run.For(300);
    ASSERT_GE(run.sent.size(), 4u);
    EXPECT_EQ(run.sent[2], (Sent{missedFrom + 2 * kCycle, {0x90, 62, 0x64}}));
    EXPECT_EQ(run.sent[3], (Sent{Units(500), {0x80, 62, 0x00}})); // on time again

    // Missed before a play starts, they do not count: it begins with the cycle that runs.
    SequencerRun fresh(Scale());
    fresh.sequencer.Start();
    fresh.sequencer.Cycle(2 * kCycle, kCycle,
                          [](std::uint32_t, std::span<const std::uint8_t>) { return true; });
    EXPECT_EQ(fresh.sequencer.PositionMicroseconds(), kCycle * 1'000'000ull / kRate);
}

TEST(MidiPortSequencer, NotesHeldAtTheEndGetTheirNoteOff) {
    // Two notes on, one released; the file ends a quarter later.
    SequencerRun run(Join(
        {Header(0, 1, 96), Track(Join({{0x00, 0x90, 0x3C, 0x64, 0x00, 0x91, 0x40, 0x64, 0x00, 0x90,
                                        0x3E, 0x64, 0x10, 0x90, 0x3E, 0x00, 0x50, 0xFF, 0x01, 0x00},
                                       kEndOfTrack}))}));
    run.sequencer.Start();
    EXPECT_EQ(run.For(600), 1);
    const std::vector<Bytes> expected = {{0x90, 0x3C, 0x64}, {0x91, 0x40, 0x64},
                                         {0x90, 0x3E, 0x64}, {0x90, 0x3E, 0x00},
                                         {0x80, 0x3C, 0x00}, {0x81, 0x40, 0x00}};
    EXPECT_EQ(run.SentBytes(), expected);
}

std::vector<Bytes> ReleaseOfEveryChannel() {
    std::vector<Bytes> release;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        for (std::uint8_t controller : {120, 123, 121}) {
            release.push_back({static_cast<std::uint8_t>(0xB0 | channel), controller, 0});
        }
    }
    return release;
}

TEST(MidiPortSequencer, AHaltWhilePlayingReleasesEveryChannelOnce) {
    for (const bool rewind : {false, true}) {
        SequencerRun run(Scale());
        run.sequencer.Start();
        run.For(100);
        run.sequencer.Halt(rewind);
        run.sent.clear();
        run.For(100);
        EXPECT_EQ(run.SentBytes(), ReleaseOfEveryChannel()) << "rewind " << rewind;
        run.sent.clear();
        run.sequencer.Halt(rewind); // nothing sounds any more: nothing to release
        run.For(100);
        EXPECT_TRUE(run.sent.empty()) << "rewind " << rewind;
        EXPECT_EQ(run.sequencer.PositionMicroseconds(), rewind ? 0u : 101'333u);
    }
}

TEST(MidiPortSequencer, APlayResumedSendsTheStateTheFileSetUpFirst) {
    const Bytes setup = {
        0x00, 0xB0, 0x00, 0x01,       // bank select MSB 1
        0x00, 0xB0, 0x20, 0x02,       // bank select LSB 2
        0x00, 0xC0, 0x05,             // program 5
        0x00, 0xB0, 0x07, 0x64,       // volume
        0x00, 0xB0, 0x65, 0x00,       // RPN 0 0: bend range
        0x00, 0xB0, 0x64, 0x00,       //
        0x00, 0xB0, 0x06, 0x0C,       // 12 semitones
        0x00, 0xB0, 0x65, 0x00,       // then RPN 0 1 selected, without data
        0x00, 0xB0, 0x64, 0x01,       //
        0x00, 0xE0, 0x00, 0x50,       // pitch bend
        0x00, 0xB9, 0x0B, 0x50,       // expression on the drums
        0x00, 0xC9, 0x10,             // and their kit
        0x00, 0x90, 0x3C, 0x64,       // a note, then
        0x81, 0x40, 0xB0, 0x07, 0x50, // at one second: volume once more, which a pause before it
        0x00, 0x80, 0x3C, 0x00,       // does not chase
    };
    SequencerRun run(Join({Header(0, 1, 96), Track(Join({setup, kEndOfTrack}))}));
    run.sequencer.Start();
    run.For(500);
    run.sequencer.Halt(false);
    run.For(20);
    run.sent.clear();
    run.sequencer.Start();
    run.For(20);
    const std::vector<Bytes> chase = {
        {0xB0, 0x00, 0x01}, {0xB0, 0x20, 0x02}, {0xC0, 0x05},       {0xB0, 0x07, 0x64},
        {0xB0, 0x65, 0x00}, {0xB0, 0x64, 0x00}, {0xB0, 0x06, 0x0C}, {0xB0, 0x65, 0x00},
        {0xB0, 0x64, 0x01}, {0xE0, 0x00, 0x50}, {0xC9, 0x10},       {0xB9, 0x0B, 0x50},
    };
    EXPECT_EQ(run.SentBytes(), chase);
    // From the start again, the file's own messages set everything up: no chase.
    run.sequencer.Halt(true);
    run.For(20);
    run.sent.clear();
    run.sequencer.Start();
    run.For(1);
    ASSERT_FALSE(run.sent.empty());
    EXPECT_EQ(run.sent.front().bytes, (Bytes{0xB0, 0x00, 0x01}));
    EXPECT_EQ(run.sent.size(), 13u); // the setup and the note, once
}

TEST(MidiPortSequencer, ASeekReleasesWhatSoundsAndGoesOnFromThereWithItsChase) {
    // A program change, then the scale.
    const Bytes notes = Scale();
    SequencerRun scale(
        Join({Header(0, 1, 96),
              Track(Join({{0x00, 0xC0, 0x07}, Bytes(notes.begin() + 22, notes.end())}))}));
    scale.sequencer.Start();
    scale.For(100);
    scale.sent.clear();
    scale.clock = 0;
    scale.sequencer.Seek(1'500'000); // the sixth note's start
    scale.For(30);
    std::vector<Bytes> expected = ReleaseOfEveryChannel();
    expected.push_back({0xC0, 0x07});
    expected.push_back({0x80, 67, 0x00}); // the file's own messages at that time
    expected.push_back({0x90, 69, 0x64});
    EXPECT_EQ(scale.SentBytes(), expected);
    EXPECT_EQ(scale.sent.back().at, 0u);
    // Paused, a seek sends nothing; the next start sends the chase.
    scale.sequencer.Halt(false);
    scale.For(10);
    scale.sent.clear();
    scale.sequencer.Seek(2'000'000);
    scale.For(10);
    EXPECT_TRUE(scale.sent.empty());
    scale.sequencer.Start();
    scale.For(1);
    EXPECT_EQ(scale.SentBytes(),
              (std::vector<Bytes>{{0xC0, 0x07}, {0x80, 69, 0x00}, {0x90, 71, 0x64}}));
}

TEST(MidiPortSequencer, SystemExclusiveGoesWholeAtTheRateOfAMidiCable) {
    Bytes longBody(98, 0x11); // F0, 98 bytes, F7: 100 bytes, 32 ms on a cable
    longBody.front() = 0x41;
    Bytes block = {0x00, 0xF0, 99};
    block.insert(block.end(), longBody.begin(), longBody.end());
    block.push_back(0xF7);
    const Bytes events = Join({
        block,
        // a message divided into packets, F0 then F7 ones: one message
        {0x00, 0xF0, 0x03, 0x43, 0x10, 0x4C, 0x00, 0xF7, 0x03, 0x00, 0x00, 0x7E, 0x00, 0xF7, 0x01,
         0xF7},
        {0x00, 0x90, 0x3C, 0x64}, // waits for the messages before it
        {0x60, 0x80, 0x3C, 0x00}, // half a second on: on time
        kEndOfTrack,
    });
    SequencerRun run(Join({Header(0, 1, 96), Track(events)}));
    run.sequencer.Start();
    run.For(600);
    Bytes first = {0xF0};
    first.insert(first.end(), longBody.begin(), longBody.end());
    first.push_back(0xF7);
    const std::vector<Sent> expected = {
        {0, first},
        {Units(32), {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0xF7}},
        {Units(32 + 8 * 0.32), {0x90, 0x3C, 0x64}},
        {Units(500), {0x80, 0x3C, 0x00}},
    };
    EXPECT_EQ(run.sent, expected);
}

Bytes MasterVolume(std::uint8_t device, std::uint16_t value) {
    return {0xF0,
            0x7F,
            device,
            0x04,
            0x01,
            static_cast<std::uint8_t>(value & 0x7F),
            static_cast<std::uint8_t>(value >> 7),
            0xF7};
}

TEST(MidiPortSequencer, TheListenersVolumeGoesOutAsMasterVolumeScalingTheFilesOwn) {
    const Bytes note = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00};
    const Bytes gmOn = {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes fileVolume = {0x00, 0xF0, 0x07, 0x7F, 0x10, 0x04, 0x01, 0x00, 0x40, 0xF7};
    const Bytes gmOnSent = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes noteOn = {0x90, 0x3C, 0x64}, noteOff = {0x80, 0x3C, 0x00};
    const struct {
        const char* name;
        Bytes events;
        double volume;
        std::vector<Bytes> expected;
    } cases[] = {
        {"full volume sends nothing of its own", note, 1.0, {noteOn, noteOff}},
        {"a lower volume goes first", note, 0.5, {MasterVolume(0x7F, 8192), noteOn, noteOff}},
        {"the file's volume is scaled",
         Join({fileVolume, note}),
         0.5,
         {MasterVolume(0x7F, 8192), MasterVolume(0x10, 4096), noteOn, noteOff}},
        {"the file's volume at full volume goes as it is",
         Join({fileVolume, note}),
         1.0,
         {MasterVolume(0x10, 8192), noteOn, noteOff}},
        {"a reset is followed by the volume",
         Join({gmOn, note}),
         0.25,
         {MasterVolume(0x7F, 4096), gmOnSent, MasterVolume(0x7F, 4096), noteOn, noteOff}},
    };
    for (const auto& c : cases) {
        SequencerRun run(Join({Header(0, 1, 96), Track(Join({c.events, kEndOfTrack}))}));
        run.sequencer.SetVolume(c.volume);
        run.sequencer.Start();
        run.For(600);
        EXPECT_EQ(run.SentBytes(), c.expected) << c.name;
    }
}

TEST(MidiPortSequencer, AVolumeChangedWhilePlayingGoesAtOnceAndAFullOneAtTheNextPlay) {
    SequencerRun run(Scale());
    run.sequencer.Start();
    run.For(100);
    run.sent.clear();
    run.sequencer.SetVolume(0.75);
    run.For(6);
    EXPECT_EQ(run.SentBytes(), std::vector<Bytes>{MasterVolume(0x7F, 12287)});
    // Back to full while no file is loaded: the receiver hears of it when the next one plays.
    run.sequencer.Unload();
    run.sequencer.SetVolume(1.0);
    run.For(6);
    run.sent.clear();
    run.Load(Scale());
    run.sequencer.Start();
    run.For(6);
    ASSERT_GE(run.sent.size(), 2u);
    EXPECT_EQ(run.sent[0].bytes, MasterVolume(0x7F, 16383));
    EXPECT_EQ(run.sent[1].bytes, (Bytes{0x90, 60, 0x64}));
}

} // namespace
} // namespace velmo
