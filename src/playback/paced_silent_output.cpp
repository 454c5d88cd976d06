// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/paced_silent_output.h"

#include <vector>

namespace velmo {

namespace {

// After a longer stall (a suspended machine) the schedule starts afresh instead of rendering the
// missed time all at once.
constexpr std::chrono::seconds kMaxCatchUp{1};

} // namespace

// Run starts within this list and uses the other members at once, so thread_ must stay declared
// last.
PacedSilentOutput::PacedSilentOutput(int sampleRate, int blockFrames, RenderFunction render)
    : sampleRate_(sampleRate), blockFrames_(blockFrames), render_(std::move(render)),
      thread_(&PacedSilentOutput::Run, this) {}

PacedSilentOutput::~PacedSilentOutput() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that Run cannot miss it between testing its condition and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool PacedSilentOutput::Wake() {
    {
        std::lock_guard lock(mutex_);
        awake_ = true;
        woken_ = true;
    }
    wake_.notify_all();
    return true;
}

void PacedSilentOutput::Run() {
    using Clock = std::chrono::steady_clock;
    std::vector<float> left(blockFrames_), right(blockFrames_);
    Clock::time_point start = Clock::now();
    std::uint64_t blocks = 0;
    SilenceCount silence;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!awake_) {
            wake_.wait(lock, [this] { return awake_ || stopping_; });
            // Without a fresh start, the time asleep would count as delay.
            start = Clock::now();
            blocks = 0;
            continue;
        }
        if (woken_) {
            woken_ = false;
            silence.Reset();
        }
        // Unlocked, so that Wake need not wait for a block to render.
        lock.unlock();
        const bool sounding = render_(blockFrames_, left.data(), right.data());
        lock.lock();
        // A wake during the render outweighs the silence: the thread stays awake and resets the
        // count on its next pass.
        if (silence.Add(sounding, blockFrames_) && !woken_) {
            awake_ = false;
            continue;
        }
        ++blocks;
        // Taken from the block total, so rounding does not add up: at 44100 Hz, block 100 of 512
        // frames is due 1.161 s after the start.
        const auto due =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                        static_cast<double>(blocks * blockFrames_) / sampleRate_));
        if (Clock::now() - due > kMaxCatchUp) {
            start = Clock::now();
            blocks = 0;
            continue;
        }
        // Returns at once when the due time has passed, so shorter lags are caught up block by
        // block.
        wake_.wait_until(lock, due, [this] { return stopping_; });
    }
}

} // namespace velmo
