// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/fluid_media_device.h"
#include "playback/manual_audio_output.h"
#include "playback/playback_messages.h"
#include "playback/queued_poster.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Header;
using test::Join;
using test::Track;

// The tests that need sound are skipped where this file is not installed.
const fs::path kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const fs::path kData = VELMO_TEST_DATA_DIR;
const fs::path kRealFile = kData / "train_filled_with_cash.mid"; // 69.888819 s
constexpr int kBlock = FluidMediaDevice::kBlockFrames;

// Names the cases of a parameterized suite after their name field instead of a number. GoogleTest
// accepts letters, digits and underscores there, and the names within a suite must differ.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};
constexpr int kRate = FluidMediaDevice::kSampleRate;

// The test plays the part of the sound card. It calls output_->Render block by block, so a minute
// of music passes as fast as it can be synthesized, and notices wait in poster_ until TakeNotices
// runs them.
class DeviceOnTestClock : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSmallSoundFont)) {
            GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        }
        device_ = MakeDevice({kSmallSoundFont});
        device_->WaitUntilReady();
        // output_ is set when the device calls the factory given in MakeDevice, so this also
        // proves that the device has asked for its output. The helpers below use the pointer
        // unchecked.
        ASSERT_NE(output_, nullptr);
    }

    // Each call that gets as far as making an output points output_ at the newest device's one.
    // The callbacks capture this, so a device must not outlive the fixture.
    std::unique_ptr<FluidMediaDevice> MakeDevice(std::vector<fs::path> soundFonts) {
        auto device = std::make_unique<FluidMediaDevice>(
            poster_, std::move(soundFonts), [this](fluid_settings_t*, RenderFunction render) {
                // Wraps the device's own render function to count the calls, which lets a test
                // tell a silent block from one that was never asked for.
                auto output = std::make_unique<ManualAudioOutput>(
                    [this, render](int frames, float* left, float* right) {
                        ++renderedBlocks_;
                        return render(frames, left, right);
                    });
                // The plain pointer is taken before ownership passes on with the return. It is
                // valid for as long as that output lives.
                output_ = output.get();
                return output;
            });
        device->OnNotify = [this](NoticeKind kind) { notices_.push_back(kind); };
        return device;
    }

    void OpenFile(const fs::path& path) {
        device_->SetFileName(path.string());
        device_->Open();
    }

    fs::path WriteFixture(const Bytes& bytes) {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterized test holds a slash, as in "AfterTheCommand/Stop", which
        // would be read as a folder. The number of fixtures so far, added below, keeps several
        // files of one test apart.
        std::replace(name.begin(), name.end(), '/', '_');
        const fs::path path =
            test::TempPath("device_" + name + std::to_string(fixtures_.size()) + ".mid");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is opened for playing.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        fixtures_.push_back(path);
        return path;
    }
    void TearDown() override {
        // The device goes first, while poster_ and notices_ still exist and before its files are
        // removed. Left to the member destructors, it would go after notices_, which its callback
        // writes to. After a skip it is null and this does nothing.
        device_.reset();
        for (const auto& path : fixtures_) {
            fs::remove(path);
        }
    }

    // Renders about the given time in whole blocks and answers the loudest sample.
    float RenderMilliseconds(std::int64_t milliseconds) {
        float peak = 0;
        // A remainder smaller than a block still costs a whole one, so the time rendered can
        // exceed the time asked for by just under a block. Tolerances in the tests allow for this.
        for (std::int64_t frames = milliseconds * kRate / 1000; frames > 0; frames -= kBlock) {
            peak = std::max(peak, RenderBlock());
        }
        return peak;
    }
    float RenderBlock() {
        std::vector<float> left(kBlock), right(kBlock);
        output_->Render(left, right);
        float peak = 0;
        for (int i = 0; i < kBlock; ++i) {
            // Takes the magnitude over both channels, so a sound on one side or a negative swing
            // counts as well.
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        }
        return peak;
    }
    std::vector<NoticeKind> TakeNotices() {
        // Runs what the device has posted, which fills notices_ through OnNotify. The list is
        // emptied as it is handed over, so each call answers what came since the last one.
        poster_.RunAll();
        return std::exchange(notices_, {});
    }

    // Declared before device_ and so destroyed after it, since the device is constructed with it.
    QueuedPoster poster_;
    ManualAudioOutput* output_ = nullptr;
    int renderedBlocks_ = 0; // asked of the device by the output
    std::unique_ptr<FluidMediaDevice> device_;
    std::vector<NoticeKind> notices_;
    std::vector<fs::path> fixtures_;
};

TEST_F(DeviceOnTestClock, RealFilePlaysToItsEndAndNotifiesWithinOneBlockOfItsLength) {
    OpenFile(kRealFile);
    device_->SetTimeFormat(TimeFormat::Milliseconds);
    // 69888.819 ms is cut to whole milliseconds, not rounded up.
    EXPECT_EQ(device_->Length(), 69888u);
    device_->SetNotify(true);
    device_->Play();

    // The product of microseconds and sample rate does not fit in 32 bits, hence the unsigned
    // 64-bit literal.
    const std::uint64_t lengthFrames = 69888819ull * kRate / 1000000;
    std::uint64_t rendered = 0;
    float peak = 0;
    std::vector<NoticeKind> notices;
    // The ten extra blocks bound the loop, so a notice that never comes fails the test instead of
    // hanging it.
    while (notices.empty() && rendered < lengthFrames + 10 * kBlock) {
        peak = std::max(peak, RenderBlock());
        rendered += kBlock;
        // Notices are fetched after each block, so rendered tells within one block when the notice
        // came.
        notices = TakeNotices();
    }
    EXPECT_EQ(notices, std::vector{NoticeKind::Successful});
    // The subtraction is unsigned: a notice that came too early would wrap to a huge number and
    // fail here too.
    EXPECT_LE(rendered - lengthFrames, static_cast<std::uint64_t>(kBlock));
    EXPECT_GT(peak, 0.05f) << "the rendered sound is silent";
    EXPECT_EQ(device_->Position(), device_->Length());
    EXPECT_FALSE(device_->IsPlaying());
}

TEST_F(DeviceOnTestClock, SmpteTimesArePackedFromTheLength) {
    OpenFile(kRealFile);
    device_->SetTimeFormat(TimeFormat::Smpte24);
    // 69 s are 1 min 9 s, and the remaining 0.888 s times 24 frames is 21.3, cut to frame 21.
    EXPECT_EQ(device_->Length(), PackSmpte24(0, 1, 9, 21)); // 69.888 s
    EXPECT_EQ(device_->Position(), 0u);
}

TEST_F(DeviceOnTestClock, PauseHoldsThePositionAndPlayResumesFromIt) {
    OpenFile(kRealFile);
    device_->Play();
    RenderMilliseconds(2000);
    device_->Pause();
    const std::uint64_t paused = device_->PositionMilliseconds();
    EXPECT_NEAR(static_cast<double>(paused), 2000, 15);
    // Rendering goes on during the pause, to show that blocks asked for by the output do not move
    // a paused position.
    RenderMilliseconds(3000);
    EXPECT_EQ(device_->PositionMilliseconds(), paused);

    device_->Play();
    RenderMilliseconds(1000);
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), paused + 1000.0, 15);
}

TEST_F(DeviceOnTestClock, PauseOfAPausedFileResumesIt) {
    OpenFile(kRealFile);
    device_->Play();
    RenderMilliseconds(1000);
    device_->Pause();
    EXPECT_FALSE(device_->IsPlaying());
    // Pause works as a toggle: the second call takes up the play again from where it was held.
    device_->Pause();
    EXPECT_TRUE(device_->IsPlaying());
    RenderMilliseconds(1000);
    // The margin is twice the usual one because two stretches were rendered, each of which may run
    // over by part of a block.
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), 2000, 30);
}

TEST_F(DeviceOnTestClock, NoticesQueuedWhenTheDeviceGoesAreDropped) {
    OpenFile(kRealFile);
    device_->Play();
    device_->SetNotify(true);
    // Queues notices without running the poster. They are still waiting when the device is
    // destroyed, and running the queue afterwards must deliver none of them.
    device_->Stop();
    device_.reset();
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(DeviceOnTestClock, SeekToStartGivesZeroAndTheNextPlayStartsAgain) {
    OpenFile(kRealFile);
    device_->SetTimeFormat(TimeFormat::Smpte24);
    device_->Play();
    RenderMilliseconds(2500);
    device_->Stop();
    // Stop keeps the position: 2.5 s still reads as 2 whole seconds, until SeekToStart sets it to
    // zero.
    EXPECT_EQ(SmpteSeconds(device_->Position()), 2u);
    device_->SeekToStart();
    EXPECT_EQ(device_->Position(), PackSmpte24(0, 0, 0, 0));

    device_->Play();
    EXPECT_GT(RenderMilliseconds(1500), 0.01f);
    EXPECT_EQ(SmpteSeconds(device_->Position()), 1u);
}

TEST_F(DeviceOnTestClock, SeekMovesPlayingAndPausedFilesAndToTheEndEndsThePlay) {
    OpenFile(kRealFile);
    device_->Play();
    RenderMilliseconds(1000);
    device_->Seek(30000);
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), 30000, 5);
    EXPECT_TRUE(device_->IsPlaying());
    EXPECT_GT(RenderMilliseconds(1000), 0.01f);
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), 31000, 20);
    EXPECT_TRUE(TakeNotices().empty()) << "a seek neither notifies nor ends the play";

    device_->Pause();
    // A seek while paused moves the position but leaves the file paused, so the 500 ms rendered
    // next do not advance it.
    device_->Seek(10000);
    EXPECT_FALSE(device_->IsPlaying());
    RenderMilliseconds(500);
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), 10000, 5);
    device_->Play();
    RenderMilliseconds(1000);
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), 11000, 20);
    TakeNotices(); // those of the pause and the play

    // Far past the end of about 69,888 ms, so the position is held at the length. The play ends
    // when the next block is rendered, and Successful comes although SetNotify was never called.
    device_->Seek(1'000'000);
    RenderBlock();
    EXPECT_EQ(TakeNotices(), std::vector{NoticeKind::Successful});
    device_->SetTimeFormat(TimeFormat::Milliseconds);
    EXPECT_EQ(device_->Position(), device_->Length());
}

// A silence wider than one delta holds is bridged in the play by an empty text event, which the
// player hands on like the numbered ones that stand for system messages.
TEST_F(DeviceOnTestClock, PlayGoesOnAcrossAGapWiderThanOneDelta) {
    OpenFile(WriteFixture(test::Join(
        {Header(0, 1, 96), Track({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x01, 'x', 0xFF, 0xFF, 0xFF,
                                  0x7F, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00})})));
    // The bridge stands at 0x0FFFFFFF ticks: 1398101.328 s at 96 ticks of 0.5 s.
    device_->Seek(1398101000);
    device_->Play();
    // The play starts 328 ms before the bridge and finishes about 672 ms after it, so this one
    // second crosses it.
    RenderMilliseconds(1000);
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), 1398102000, 20);
    EXPECT_TRUE(device_->IsPlaying());
}

// The volume scales the synthesizer's sound from silence to its own level, for plays to come and
// for the play in progress.
TEST_F(DeviceOnTestClock, VolumeScalesTheSoundFromSilenceToFull) {
    EXPECT_EQ(device_->Volume(), 1.0);
    device_->SetVolume(0.0);
    OpenFile(kRealFile);
    device_->Play();
    EXPECT_LT(RenderMilliseconds(1500), 1e-6f); // silent, less the synthesizer's rounding

    device_->SetVolume(1.0);
    // Each measurement starts again from the beginning, so the same 1.5 s of music is compared at
    // both volumes.
    device_->SeekToStart();
    device_->Play();
    const float full = RenderMilliseconds(1500);
    ASSERT_GT(full, 0.01f);
    device_->SetVolume(0.5);
    device_->SeekToStart();
    device_->Play();
    EXPECT_NEAR(RenderMilliseconds(1500) / full, 0.5, 0.1);

    // Out-of-range values are held to 0 and 1. NaN compares false with everything, so a plain
    // clamp would let it through; it must become silence.
    for (const auto& [asked, kept] : {std::pair{1.5, 1.0}, {-1.0, 0.0}, {std::nan(""), 0.0}}) {
        device_->SetVolume(asked);
        EXPECT_EQ(device_->Volume(), kept) << asked;
    }
}

TEST_F(DeviceOnTestClock, PlayAtTheEndRewindsToTheStart) {
    const fs::path file = WriteFixture(test::OneQuarterNote()); // 500 ms
    OpenFile(file);
    device_->Play();
    RenderMilliseconds(600);
    EXPECT_EQ(TakeNotices(), std::vector{NoticeKind::Successful});
    // 600 ms were rendered, but the position stops at the length of the file.
    EXPECT_EQ(device_->PositionMilliseconds(), 500u);

    // Continuing from 500 ms would end again at once; a position near 200 shows that the play
    // began again at zero.
    device_->Play();
    RenderMilliseconds(200);
    EXPECT_NEAR(static_cast<double>(device_->PositionMilliseconds()), 200, 15);
}

// A note held by the pedal and never released, on a sustained organ sound.
Bytes HangingOrganNote() {
    // Pedal down and two note-ons with no note-off: nothing in the file ends the sound, so silence
    // afterwards must come from the device.
    return Join(
        {Header(0, 1, 96), Track({0x00, 0xC0, 0x13, 0x00, 0xB0, 0x40, 0x7F, 0x00, 0x90, 0x3C, 0x64,
                                  0x00, 0x90, 0x40, 0x64, 0x87, 0x40, 0xFF, 0x2F, 0x00})}); // 10 s
}

struct SilencingCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*command)(FluidMediaDevice&);
};

// GoogleTest finds this by argument lookup and prints the case by name; without it, the bytes of
// the struct would be printed.
void PrintTo(const SilencingCase& c, std::ostream* out) {
    *out << c.name;
}

class NotesAreSilenced : public DeviceOnTestClock,
                         public ::testing::WithParamInterface<SilencingCase> {};

TEST_P(NotesAreSilenced, AfterTheCommand) {
    OpenFile(WriteFixture(HangingOrganNote()));
    device_->Play();
    // The notes must be heard first, or the silence checked below would prove nothing.
    ASSERT_GT(RenderMilliseconds(1000), 0.01f);
    GetParam().command(*device_);
    // Two seconds let releases and reverb die away before the level is measured.
    RenderMilliseconds(2000);
    EXPECT_LT(RenderMilliseconds(100), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NotesAreSilenced,
    ::testing::Values(SilencingCase{"Stop", [](FluidMediaDevice& d) { d.Stop(); }},
                      SilencingCase{"Pause", [](FluidMediaDevice& d) { d.Pause(); }},
                      SilencingCase{"SeekToStart", [](FluidMediaDevice& d) { d.SeekToStart(); }},
                      SilencingCase{"Close", [](FluidMediaDevice& d) { d.Close(); }},
                      SilencingCase{"OpenAnother",
                                    [](FluidMediaDevice& d) {
                                        // The other file is opened but not played, so what would
                                        // still sound could only come from the first one.
                                        d.SetFileName(kRealFile.string());
                                        d.Open();
                                    }}),
    CaseName());

TEST_F(DeviceOnTestClock, NotesLeftSoundingAtTheEndAreSilenced) {
    OpenFile(WriteFixture(HangingOrganNote()));
    device_->Play();
    // Runs past the end of the file, so here it is the end of the music and not a command that
    // must release the held notes.
    RenderMilliseconds(10100);
    EXPECT_EQ(TakeNotices(), std::vector{NoticeKind::Successful});
    RenderMilliseconds(2000);
    EXPECT_LT(RenderMilliseconds(100), 1e-4f);
}

// A piano chord held to the end of the music by the pedal, two seconds long.
Bytes HeldPianoChord() {
    // 0x83 0x00 is 3 * 128 = 384 ticks, four quarters of 500 ms, which gives the two seconds.
    return Join(
        {Header(0, 1, 96), Track({0x00, 0xB0, 0x40, 0x7F, 0x00, 0x90, 0x3C, 0x64, 0x00, 0x90, 0x40,
                                  0x64, 0x00, 0x90, 0x43, 0x64, 0x83, 0x00, 0xFF, 0x2F, 0x00})});
}

// Two seconds of silence, then a note: what sounds at its start is what went before.
Bytes LateNote() {
    return Join({Header(0, 1, 96), Track({0x83, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00,
                                          0x00, 0xFF, 0x2F, 0x00})});
}

TEST_F(DeviceOnTestClock, TheLastNotesRingOutIntoTheNextFile) {
    OpenFile(WriteFixture(HeldPianoChord()));
    device_->Play();
    RenderMilliseconds(1900);
    // The level just before the end is the reference for both checks below, so they do not depend
    // on how loud the SoundFont is.
    const float beforeTheEnd = RenderMilliseconds(100);
    EXPECT_EQ(TakeNotices(), std::vector{NoticeKind::Successful});
    EXPECT_EQ(device_->PositionMilliseconds(), 2000u);

    OpenFile(WriteFixture(LateNote()));
    device_->Play();
    // The new file is silent for its first two seconds, so what is heard now is the old chord.
    // More than a tenth of its level means that it was not cut off.
    const float ringing = RenderMilliseconds(300);
    EXPECT_GT(ringing, beforeTheEnd / 10) << "the chord is cut off at the end";
    RenderMilliseconds(1400);
    // Roughly 1.7 to 1.9 s into the new file, still before its note at 2 s. A level under a
    // hundredth shows that the pedal no longer holds the chord.
    EXPECT_LT(RenderMilliseconds(200), beforeTheEnd / 100) << "the chord is not released";
}

// Tubular bells ring for seconds after their key is let go.
Bytes BellStruckAtTheEnd() {
    // The end of the track stands 0x60 = 96 ticks after the strike, so the music is over at 500 ms
    // while the bell still sounds.
    return Join({Header(0, 1, 96),
                 Track({0x00, 0xC0, 0x0E, 0x00, 0x90, 0x3C, 0x64, 0x60, 0xFF, 0x2F, 0x00})});
}

TEST_F(DeviceOnTestClock, StopSilencesTheRingingEnd) {
    OpenFile(WriteFixture(BellStruckAtTheEnd()));
    device_->Play();
    RenderMilliseconds(600);
    EXPECT_EQ(TakeNotices(), std::vector{NoticeKind::Successful});
    // Measured after the end of the music but before Stop, as the level that Stop has to bring
    // down.
    const float ringing = RenderMilliseconds(100);
    device_->Stop();
    RenderMilliseconds(1500); // what the reverb holds dies away
    EXPECT_LT(RenderMilliseconds(100), ringing / 1000);
}

struct ReleaseCase {
    const char* name;
    void (*command)(FluidMediaDevice&); // null: the music plays to its end
};

void PrintTo(const ReleaseCase& c, std::ostream* out) {
    *out << c.name;
}

class StreamIsReleased : public DeviceOnTestClock,
                         public ::testing::WithParamInterface<ReleaseCase> {};

// While nothing sounds the output holds no stream and nothing is rendered; the next play takes
// the stream again and sounds at once, with the SoundFont still loaded.
TEST_P(StreamIsReleased, WhenTheSoundHasDiedAwayAndPlayTakesItAgain) {
    const bool toTheEnd = GetParam().command == nullptr;
    // With no file open, asking the output for half a second must neither start a stream nor reach
    // the device's render function.
    RenderMilliseconds(500);
    EXPECT_FALSE(output_->IsStreaming());
    // The end is tested with a 500 ms file, so the second rendered below already covers it; the
    // real file would need almost 70 s.
    OpenFile(toTheEnd ? WriteFixture(test::OneQuarterNote()) : kRealFile);
    EXPECT_FALSE(output_->IsStreaming());
    EXPECT_EQ(renderedBlocks_, 0) << "blocks rendered before anything played";

    device_->Play();
    EXPECT_TRUE(output_->IsStreaming());
    ASSERT_GT(RenderMilliseconds(1000), 0.01f);
    if (!toTheEnd) {
        GetParam().command(*device_);
    }
    // Starts loud on purpose: if the stream is gone before the loop renders a block, the check of
    // the last level fails instead of passing unseen.
    float lastPeak = 1;
    // At most two seconds' worth of blocks, leaving as soon as the output gives up its stream.
    for (int block = 0; block < 2 * kRate / kBlock && output_->IsStreaming(); ++block) {
        lastPeak = RenderBlock();
    }
    EXPECT_FALSE(output_->IsStreaming()) << "the stream is held two seconds after the sound";
    // The last block before the release must be almost silent, otherwise the sound was cut and not
    // left to fade.
    EXPECT_LT(lastPeak, 1e-4f) << "the stream ended on a sound";
    const int renderedBefore = renderedBlocks_;
    RenderMilliseconds(3000);
    EXPECT_EQ(renderedBlocks_, renderedBefore) << "blocks rendered while nothing plays";

    // Close is the one command in the table that leaves no file open, and Play would raise an
    // error. Open takes the file name set earlier.
    if (std::string(GetParam().name) == "Close") {
        device_->Open();
    }
    device_->Play();
    EXPECT_TRUE(output_->IsStreaming());
    EXPECT_GT(RenderMilliseconds(1000), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Halts, StreamIsReleased,
    ::testing::Values(ReleaseCase{"Pause", [](FluidMediaDevice& d) { d.Pause(); }},
                      ReleaseCase{"Stop", [](FluidMediaDevice& d) { d.Stop(); }},
                      ReleaseCase{"StopAndSeekToStart",
                                  [](FluidMediaDevice& d) {
                                      d.Stop();
                                      d.SeekToStart();
                                  }},
                      ReleaseCase{"Close", [](FluidMediaDevice& d) { d.Close(); }},
                      ReleaseCase{"EndOfMusic", nullptr}),
    CaseName());

// The notify flag is passed to SetNotify just before the command. The expected notices are in the
// order in which they must arrive.
struct NoticeCase {
    const char* name;
    bool notify;
    void (*command)(FluidMediaDevice&);
    std::vector<NoticeKind> expected;
};

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.name;
}

class NoticesOfACommandDuringPlay : public DeviceOnTestClock,
                                    public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticesOfACommandDuringPlay, ComeOnlyThroughThePoster) {
    OpenFile(kRealFile);
    device_->Play();
    RenderMilliseconds(500);
    // Set after the play has started, so the flag belongs to the command under test and not to the
    // play it interrupts.
    device_->SetNotify(GetParam().notify);
    GetParam().command(*device_);
    // The poster has not run yet, so a notice found here would have been delivered from within the
    // command itself.
    EXPECT_TRUE(notices_.empty()) << "a notice came inside the device call";
    EXPECT_EQ(TakeNotices(), GetParam().expected);
    // More rendering must not bring a late or repeated notice from the play that was interrupted.
    RenderMilliseconds(500);
    EXPECT_TRUE(TakeNotices().empty());
}

using enum NoticeKind;
// An interrupted play gives Superseded, or Aborted on Close, and a command with the flag set adds
// Successful. PlayAgain has the flag but no Successful, as its new play is still running.
// OpenAnother opens the same file again, since the name is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Commands, NoticesOfACommandDuringPlay,
    ::testing::Values(
        NoticeCase{
            "NotifiedStop", true, [](FluidMediaDevice& d) { d.Stop(); }, {Superseded, Successful}},
        NoticeCase{"Stop", false, [](FluidMediaDevice& d) { d.Stop(); }, {Superseded}},
        NoticeCase{"Pause", false, [](FluidMediaDevice& d) { d.Pause(); }, {Superseded}},
        NoticeCase{"NotifiedSeek",
                   true,
                   [](FluidMediaDevice& d) { d.SeekToStart(); },
                   {Superseded, Successful}},
        NoticeCase{"PlayAgain", true, [](FluidMediaDevice& d) { d.Play(); }, {Superseded}},
        NoticeCase{"Close", false, [](FluidMediaDevice& d) { d.Close(); }, {Aborted}},
        NoticeCase{"OpenAnother", false, [](FluidMediaDevice& d) { d.Open(); }, {Superseded}}),
    CaseName());

TEST_F(DeviceOnTestClock, NotifyFlagIsConsumedByOneCommand) {
    OpenFile(kRealFile);
    device_->SetNotify(true);
    // The first Stop uses up the flag, so the second adds nothing. No play is running, so there is
    // no Superseded either.
    device_->Stop();
    device_->Stop();
    EXPECT_EQ(TakeNotices(), std::vector{Successful});
}

TEST_F(DeviceOnTestClock, CommandsWithoutAnOpenFileRaiseNoDevice) {
    // The lambdas have different types; naming the element type turns each of them into the same
    // kind of function pointer.
    for (auto command : std::vector<void (*)(FluidMediaDevice&)>{
             [](FluidMediaDevice& d) { d.Play(); }, [](FluidMediaDevice& d) { d.Stop(); },
             [](FluidMediaDevice& d) { d.Pause(); }, [](FluidMediaDevice& d) { d.SeekToStart(); },
             [](FluidMediaDevice& d) { d.Length(); }}) {
        try {
            command(*device_);
            ADD_FAILURE() << "no error raised";
        } catch (const EMCIDeviceError& error) {
            EXPECT_STREQ(error.what(), kNoDeviceMessage);
        }
    }
    // Unlike the commands above, asking for the position raises no error with nothing open and
    // answers zero.
    EXPECT_EQ(device_->Position(), 0u);
    EXPECT_TRUE(TakeNotices().empty());
}

struct OpenFailure {
    const char* name;
    Bytes bytes; // empty: no file at all
    const char* message;
};

void PrintTo(const OpenFailure& c, std::ostream* out) {
    *out << c.name;
}

class FailedOpen : public DeviceOnTestClock, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(FailedOpen, RaisesItsMessageAndLeavesNothingOpen) {
    OpenFile(kRealFile);
    // A play is running when the open fails, to show that the old file is closed even though no
    // new one takes its place.
    device_->Play();
    RenderMilliseconds(100);
    // Empty bytes stand for a missing file, so this case gets a path that does not exist and
    // writes no fixture.
    const fs::path path = GetParam().bytes.empty() ? fs::path("/nonexistent/velmo/missing.mid")
                                                   : WriteFixture(GetParam().bytes);
    device_->SetFileName(path.string());
    try {
        device_->Open();
        FAIL() << "open succeeded";
    } catch (const EMCIDeviceError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_FALSE(device_->IsOpen());
    EXPECT_EQ(device_->Position(), 0u);
    EXPECT_THROW(device_->Play(), EMCIDeviceError);
    EXPECT_EQ(TakeNotices(), std::vector{Superseded}); // the play that was closed
}

// ZeroLength is a well-formed file whose track holds just its end mark, so it is refused for its
// length and not for its format.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpen,
    ::testing::Values(OpenFailure{"Missing", {}, kMidiFileMissingMessage},
                      OpenFailure{"NotMidi", {'h', 'e', 'l', 'l', 'o'}, kNotMidiFileMessage},
                      OpenFailure{"ZeroLength", Join({Header(0, 1, 96), Track(test::kEndOfTrack)}),
                                  kZeroLengthMessage}),
    CaseName());

TEST_F(DeviceOnTestClock, WithoutAnySoundFontOpenSaysSo) {
    // Making a device without SoundFonts raises nothing; the error is kept until a file is opened.
    auto device = MakeDevice({});
    device->SetFileName(kRealFile.string());
    try {
        device->Open();
        FAIL() << "open succeeded";
    } catch (const EMCIDeviceError& error) {
        EXPECT_STREQ(error.what(), kNoSoundFontMessage);
    }
}

TEST_F(DeviceOnTestClock, DamagedSoundFontIsPassedOverForTheNext) {
    // Six bytes, too short even for the eight-byte header of a RIFF chunk, so loading fails and
    // the second path has to be used.
    const fs::path damaged = WriteFixture({'R', 'I', 'F', 'F', 0, 0});
    auto device = MakeDevice({damaged, kSmallSoundFont});
    EXPECT_EQ(device->SoundFont(), kSmallSoundFont);
}

// Neither loads: the message names each file and why, and the SoundFont library's own GLib
// assertion stays off the terminal.
TEST_F(DeviceOnTestClock, WhenNoSoundFontLoadsOpenSaysWhichFailedAndWhy) {
    // Keeps a value from the tester's shell out of this test. It stays unset for tests that run
    // later in the same process.
    unsetenv("VELMO_DEBUG");
    // The sizes agree: 0x10 = 16 bytes cover "sfbk" (4), the LIST header (8) and "INFO" (4). The
    // file ends there, so reading the next eight-byte chunk header meets the end of the file.
    const fs::path truncated =
        WriteFixture({'R', 'I', 'F', 'F', 0x10, 0, 0, 0, 's', 'f', 'b', 'k',
                      'L', 'I', 'S', 'T', 4,    0, 0, 0, 'I', 'N', 'F', 'O'});
    const std::string words = "These are notes, not a SoundFont.";
    const fs::path text = WriteFixture(Bytes(words.begin(), words.end()));
    ::testing::internal::CaptureStderr();
    auto device = MakeDevice({truncated, text});
    // Waits for the loading to finish before the capture is read; otherwise output that came later
    // would be missed by the check and reach the terminal.
    device->WaitUntilReady();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    device->SetFileName(kRealFile.string());
    try {
        device->Open();
        FAIL() << "open succeeded";
    } catch (const EMCIDeviceError& error) {
        // After the general message comes one line for each file, path and reason, in the order in
        // which the SoundFonts were given.
        EXPECT_EQ(error.what(), std::string(kSoundFontFailedMessage) + "\n" + truncated.string() +
                                    ": EOF while attempting to read 8 bytes\n" + text.string() +
                                    ": Not a RIFF file");
    }
}

} // namespace
} // namespace velmo
