// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmo {

// Renders in real time and throws the sound away, for a machine without sound: positions and
// notices behave as if the sound were heard. Each block is due at an absolute time from the
// wake, so the pace does not drift with the time spent rendering. Between a silence and the next
// wake its thread sleeps.
class PacedSilentOutput final : public AudioOutput {
public:
    PacedSilentOutput(int sampleRate, int blockFrames, RenderFunction render);
    ~PacedSilentOutput() override;

    PacedSilentOutput(const PacedSilentOutput&) = delete;
    PacedSilentOutput& operator=(const PacedSilentOutput&) = delete;

    bool Wake() override;

private:
    void Run();

    int sampleRate_;
    int blockFrames_;
    RenderFunction render_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool awake_ = false;
    bool woken_ = false; // a wake came while awake: the silence counts afresh
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace velmo
