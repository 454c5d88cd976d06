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
//
// Closing a stream waits until the sound server has played what it holds, which may take a good
// part of a second; a wake meanwhile opens a new stream at once, and the closing one is given
// only silence.
class FluidDriverOutput final : public AudioOutput {
public:
    // Nothing when the driver cannot be opened (no sound server, no sound card). The settings
    // must outlive the output.
    static std::unique_ptr<FluidDriverOutput> Open(fluid_settings_t* settings, const char* driver,
                                                   RenderFunction render);
    ~FluidDriverOutput() override;

    FluidDriverOutput(const FluidDriverOutput&) = delete;
    FluidDriverOutput& operator=(const FluidDriverOutput&) = delete;

    bool Wake() override;

private:
    struct Stream {
        FluidDriverOutput* output;
        fluid_audio_driver_t* driver = nullptr;
        bool closing = false; // guarded by the output's renderMutex_
    };

    FluidDriverOutput(fluid_settings_t* settings, const char* driver, RenderFunction render);
    static int Callback(void* data, int frames, int effectCount, float* effects[], int outCount,
                        float* out[]);
    void CloseAfterSilences();
    static void Close(std::unique_ptr<Stream> stream);

    fluid_settings_t* settings_;
    std::string driverName_;
    RenderFunction render_;

    std::mutex streamMutex_; // held while the stream is opened or taken to be closed
    std::unique_ptr<Stream> stream_;

    // Held by the callback while it renders, so that a stream marked closing renders no more.
    std::mutex renderMutex_;
    std::condition_variable closeDue_;
    SilenceCount silence_;
    bool closeRequested_ = false;
    bool ending_ = false;
    std::thread closer_;
};

} // namespace velmo
