// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/paced_silent_output.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace velmo {
namespace {

// The output must never run ahead of real time: the frames rendered stay within the time that
// passed, however loaded the machine, since each block waits for its own due time.
TEST(PacedSilentOutput, RendersNoFasterThanRealTime) {
    constexpr int kRate = 44100;
    constexpr int kBlock = 512;
    std::atomic<std::int64_t> frames = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        PacedSilentOutput output(kRate, kBlock, [&frames](int count, float* left, float* right) {
            std::fill_n(left, count, 0.0f);
            std::fill_n(right, count, 0.0f);
            frames += count;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t afterStop = frames;
    EXPECT_GE(afterStop, kBlock);
    EXPECT_LE(afterStop, static_cast<std::int64_t>(elapsed * kRate) + kBlock);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(frames, afterStop) << "rendering went on after the output was destroyed";
}

} // namespace
} // namespace velmo
