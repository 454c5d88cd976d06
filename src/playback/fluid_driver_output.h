// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velmo {

// Sound through one of FluidSynth's audio drivers, rendered by our own function. The driver, and
// with it the sound stream and the driver's thread, exists only while something sounds: a wake
// opens it, and a thread of ours, asleep otherwise, closes it after the silence.
class FluidDriverOutput final : public AudioOutput {
public:
    // Nothing when the driver cannot be opened (no sound server, no sound card). The settings
    // must outlive the output.
    static std::unique_ptr<FluidDriverOutput> Open(fluid_settings_t* settings, const char* driver,
                                                   RenderFunction render);
    ~FluidDriverOutput() override;

    FluidDriverOutput(const FluidDriverOutput&) = delete;
    FluidDriverOutput& operator=(const FluidDriverOutput&) = delete;

    void Wake() override { TryWake(); }
    // Answers false when the stream could not be opened again (the sound server went away).
    bool TryWake();

private:
    FluidDriverOutput(fluid_settings_t* settings, const char* driver, RenderFunction render);
    static int Callback(void* data, int frames, int effectCount, float* effects[], int outCount,
                        float* out[]);
    void CloseAfterSilences();

    fluid_settings_t* settings_;
    std::string driverName_;
    RenderFunction render_;

    std::mutex driverMutex_; // held while the driver is opened or closed
    fluid_audio_driver_t* driver_ = nullptr;

    std::mutex silenceMutex_;
    std::condition_variable closeDue_;
    SilenceCount silence_;
    bool closeRequested_ = false;
    bool ending_ = false;
    std::thread closer_;
};

} // namespace velmo
