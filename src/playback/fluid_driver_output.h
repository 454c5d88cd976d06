// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"

#include <memory>

namespace velmo {

// Sound through one of FluidSynth's audio drivers, rendered by our own function.
class FluidDriverOutput final : public AudioOutput {
public:
    // Nothing when the driver cannot be opened (no sound server, no sound card).
    static std::unique_ptr<FluidDriverOutput> Open(fluid_settings_t* settings, const char* driver,
                                                   RenderFunction render);
    ~FluidDriverOutput() override;

    FluidDriverOutput(const FluidDriverOutput&) = delete;
    FluidDriverOutput& operator=(const FluidDriverOutput&) = delete;

private:
    explicit FluidDriverOutput(RenderFunction render) : render_(std::move(render)) {}
    static int Callback(void* data, int frames, int effectCount, float* effects[], int outCount,
                        float* out[]);

    RenderFunction render_;
    fluid_audio_driver_t* driver_ = nullptr;
};

} // namespace velmo
