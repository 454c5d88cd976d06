// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/fluid_media_device.h"
#include "playback/manual_audio_output.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <ostream>
#include <span>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

const fs::path kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr int kBlock = FluidMediaDevice::kBlockFrames;

class DropNotices final : public NoticePoster {
public:
    void Post(std::function<void()>) override {}
};

// An output that says it plays in real time, so that the device never makes a block wait, while
// the test renders each block when it likes.
class RealTimeOutputOnTestClock final : public AudioOutput {
public:
    explicit RealTimeOutputOnTestClock(RenderFunction render) : render_(std::move(render)) {}
    bool Wake() override { return true; }
    void Render(std::span<float> left, std::span<float> right) {
        render_(static_cast<int>(left.size()), left.data(), right.data());
    }

private:
    RenderFunction render_;
};

// A device on a clock of the test's own, with its samples on demand or all loaded. Its output
// lets a block wait for the samples of its play, or (realTime) not.
class TestDevice {
public:
    explicit TestDevice(FluidDeviceOptions options, bool realTime = false)
        : device_(
              poster_, {kSoundFont},
              [this, realTime](fluid_settings_t*,
                               RenderFunction render) -> std::unique_ptr<AudioOutput> {
                  if (realTime) {
                      return Driven(std::make_unique<RealTimeOutputOnTestClock>(std::move(render)));
                  }
                  return Driven(std::make_unique<ManualAudioOutput>(std::move(render)));
              },
              options) {
        device_.WaitUntilReady();
    }

    void Open(const fs::path& file) {
        device_.SetFileName(file.string());
        device_.Open();
    }
    // The left channel of about the given time of the play, in whole blocks. The blocks rendered
    // before the play has begun (it waits for its samples) are left out, unless withWaits.
    std::vector<float> Render(int milliseconds, bool withWaits = false) {
        std::vector<float> sound;
        std::vector<float> left(kBlock), right(kBlock);
        for (int frames = milliseconds * FluidMediaDevice::kSampleRate / 1000; frames > 0;) {
            const std::uint64_t before = device_.PositionMilliseconds();
            renderBlock_(left, right);
            if (!withWaits && device_.IsPlaying() && device_.PositionMilliseconds() == before) {
                continue;
            }
            sound.insert(sound.end(), left.begin(), left.end());
            frames -= kBlock;
        }
        return sound;
    }
    FluidMediaDevice& operator*() { return device_; }
    FluidMediaDevice* operator->() { return &device_; }

private:
    // The output, whose blocks Render asks for from now on.
    template <typename Output> std::unique_ptr<AudioOutput> Driven(std::unique_ptr<Output> output) {
        renderBlock_ = [output = output.get()](std::span<float> left, std::span<float> right) {
            output->Render(left, right);
        };
        return output;
    }

    DropNotices poster_;
    std::function<void(std::span<float>, std::span<float>)> renderBlock_;
    FluidMediaDevice device_;
};

class SamplesOnDemand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSoundFont)) {
            GTEST_SKIP() << "fluid-soundfont-gm is not installed";
        }
    }
    void TearDown() override {
        for (const auto& path : files_) {
            fs::remove(path);
        }
    }
    fs::path Write(const Bytes& events) {
        const Bytes bytes = test::Join(
            {test::Header(0, 1, 96), test::Track(test::Join({events, test::kEndOfTrack}))});
        const fs::path path = test::TempPath("on_demand_" + std::to_string(files_.size()) + ".mid");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        files_.push_back(path);
        return path;
    }

private:
    std::vector<fs::path> files_;
};

struct PieceCase {
    const char* name;
    Bytes events; // at 96 ticks per quarter note, 0x60 ticks being half a second
};

void PrintTo(const PieceCase& c, std::ostream* out) {
    *out << c.name;
}

class PieceOnDemand : public SamplesOnDemand, public ::testing::WithParamInterface<PieceCase> {};

// Played with none of its presets resident, a piece sounds as it does with every sample loaded,
// from its first note on, whether its first block waits for the samples or the output renders
// silence until they are there; neither a block nor the thread that opens and plays reads the
// SoundFont.
TEST_P(PieceOnDemand, SoundsAsWithEverySampleLoadedAndOnlyTheKeeperReads) {
    const fs::path piece = Write(GetParam().events);
    struct Way {
        const char* name;
        bool onDemand;
        bool realTime;
    };
    constexpr Way kWays[] = {{"every sample loaded", false, false},
                             {"on demand, the block waits", true, false},
                             {"on demand, real-time output", true, true}};
    std::vector<float> reference;
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        TestDevice device({.samplesOnDemand = way.onDemand}, way.realTime);
        if (way.onDemand) {
            ASSERT_EQ(device->KeptPresetCount(), 0u) << "presets resident before anything plays";
        }
        const std::size_t readsBefore = FluidMediaDevice::SoundFontReadsOnThisThread();
        device.Open(piece);
        device->Play();
        const std::vector<float> sound = device.Render(1500);
        EXPECT_EQ(device->SampleReadsWhileRendering(), 0u) << "a block waited for the disk";
        EXPECT_EQ(FluidMediaDevice::SoundFontReadsOnThisThread(), readsBefore)
            << "the thread that plays read samples";
        if (reference.empty()) {
            reference = sound;
            continue;
        }
        ASSERT_EQ(sound.size(), reference.size());
        float loudest = 0, difference = 0;
        for (std::size_t i = 0; i < sound.size(); ++i) {
            loudest = std::max(loudest, std::fabs(reference[i]));
            difference = std::max(difference, std::fabs(reference[i] - sound[i]));
        }
        EXPECT_GT(loudest, 0.01f);
        EXPECT_LE(difference, loudest * 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PieceOnDemand,
    ::testing::Values(
        // Strings from the first tick.
        PieceCase{"FirstNoteOfAPresetNotLoaded",
                  {0x00, 0xC0, 48, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}},
        // Piano, then a trumpet half a second in.
        PieceCase{"ProgramChangeMidPiece",
                  {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xC0, 56, 0x00, 0x90, 0x43,
                   0x64, 0x60, 0x80, 0x43, 0x00}},
        // A bank variation, and the drums change kit half way.
        PieceCase{"BankVariationAndDrumKitChange",
                  {0x00, 0xB1, 0x00, 8,    0x00, 0xC1, 4,    0x00, 0x91, 0x3C, 0x64, 0x00, 0x99,
                   0x26, 0x64, 0x60, 0xC9, 25,   0x00, 0x99, 0x26, 0x64, 0x60, 0x81, 0x3C, 0x00}}),
    [](const auto& test) { return std::string(test.param.name); });

// A piece opened while the last one still rings (the next of an album) waits for its samples, and
// what rings of the last one sounds on meanwhile, without a gap.
TEST_F(SamplesOnDemand, TheLastPieceRingsOnWhileTheNextOnesSamplesAreRead) {
    // Strings held for a second.
    const fs::path last =
        Write({0x00, 0xC0, 48, 0x00, 0x90, 0x3C, 0x64, 0x81, 0x40, 0x80, 0x3C, 0x00});
    // Eight programs the last piece did not use, then a note.
    Bytes programs;
    for (const std::uint8_t program : {56, 57, 60, 65, 68, 71, 73, 80}) {
        programs.insert(programs.end(), {0x00, 0xC0, program});
    }
    programs.insert(programs.end(), {0x00, 0x90, 0x43, 0x64, 0x60, 0x80, 0x43, 0x00});
    const fs::path next = Write(programs);
    TestDevice device({}, true);
    device.Open(last);
    device->Play();
    device.Render(500);
    device.Open(next);
    const std::vector<float> between = device.Render(12, true);
    device->Play();
    const std::vector<float> started = device.Render(12, true);
    for (const auto* block : {&between, &started}) {
        EXPECT_GT(*std::max_element(block->begin(), block->end()), 0.001f)
            << (block == &between ? "after the open" : "after the play")
            << ": the last piece's sound stopped";
    }
}

std::size_t HeapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// The samples a play read are kept while it is paused, go once it has stopped and the time to
// keep them has passed, and come back for the next play.
TEST_F(SamplesOnDemand, GoAfterThePlayStopsAndComeBackForTheNext) {
    const fs::path piece = Write({0x00, 0xC0, 48,   0x00, 0xC1, 56,   0x00, 0xC2, 73,   0x00,
                                  0x90, 0x3C, 0x64, 0x00, 0x91, 0x40, 0x64, 0x00, 0x92, 0x43,
                                  0x64, 0x00, 0x99, 0x26, 0x64, 0x60, 0x80, 0x3C, 0x00});
    TestDevice device({.keepSamples = std::chrono::milliseconds(50)});
    const std::size_t idle = HeapInUse();
    device.Open(piece);
    device->Play();
    device.Render(200);
    const std::size_t playing = HeapInUse();
    ASSERT_GT(playing, idle + (8u << 20)) << "strings, trumpet, flute, piano and drums";

    auto waitUntilReleased = [&device] {
        for (int i = 0; i < 100 && device->KeptPresetCount() != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    device->Pause();
    waitUntilReleased();
    EXPECT_GT(device->KeptPresetCount(), 0u) << "a paused play lost its samples";

    device->SeekToStart();
    device.Render(100);
    waitUntilReleased();
    EXPECT_EQ(device->KeptPresetCount(), 0u);
    EXPECT_LT(HeapInUse(), idle + (1u << 20)) << "the samples stayed";

    device->Play();
    const std::vector<float> again = device.Render(300);
    EXPECT_GT(*std::max_element(again.begin(), again.end()), 0.01f);
    EXPECT_EQ(device->SampleReadsWhileRendering(), 0u);
}

} // namespace
} // namespace velmo
