// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/paced_silent_output.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace velmo {
namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 512;
using std::chrono::milliseconds;

// Counts the frames rendered; sounds while `sounding` is set.
struct CountingRender {
    std::atomic<std::int64_t> frames = 0;
    std::atomic<bool> sounding = true;

    RenderFunction Function() {
        return [this](int count, float* left, float* right) {
            std::fill_n(left, count, 0.0f);
            std::fill_n(right, count, 0.0f);
            frames += count;
            return sounding.load();
        };
    }
};

// The output must never run ahead of real time: the frames rendered stay within the time that
// passed, however loaded the machine, since each block waits for its own due time.
TEST(PacedSilentOutput, RendersNoFasterThanRealTime) {
    CountingRender render;
    const auto start = std::chrono::steady_clock::now();
    {
        PacedSilentOutput output(kRate, kBlock, render.Function());
        output.Wake();
        std::this_thread::sleep_for(milliseconds(200));
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t afterStop = render.frames;
    EXPECT_GE(afterStop, kBlock);
    EXPECT_LE(afterStop, static_cast<std::int64_t>(elapsed * kRate) + kBlock);
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(render.frames, afterStop) << "rendering went on after the output was destroyed";
}

// Nothing renders before the first wake, nor once the sound has been silent for a while; a wake
// starts rendering again.
TEST(PacedSilentOutput, SleepsUntilWokenAndAfterASilence) {
    CountingRender render;
    PacedSilentOutput output(kRate, kBlock, render.Function());
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(render.frames, 0);

    output.Wake();
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_GT(render.frames, 0);
    render.sounding = false;
    // The silence lasts about 190 ms before the output sleeps.
    std::this_thread::sleep_for(milliseconds(600));
    const std::int64_t asleep = render.frames;
    EXPECT_GE(asleep, SilenceCount::kFramesBeforeRelease);
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(render.frames, asleep) << "the output renders silence without end";

    render.sounding = true;
    output.Wake();
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_GT(render.frames, asleep);
}

} // namespace
} // namespace velmo
