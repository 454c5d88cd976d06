// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/fluid_driver_output.h"

#include <algorithm>

namespace velmo {

std::unique_ptr<FluidDriverOutput>
FluidDriverOutput::Open(fluid_settings_t* settings, const char* driver, RenderFunction render) {
    if (fluid_settings_setstr(settings, "audio.driver", driver) != FLUID_OK) {
        return nullptr;
    }
    std::unique_ptr<FluidDriverOutput> output(new FluidDriverOutput(std::move(render)));
    output->driver_ = new_fluid_audio_driver2(settings, &FluidDriverOutput::Callback, output.get());
    if (output->driver_ == nullptr) {
        return nullptr;
    }
    return output;
}

FluidDriverOutput::~FluidDriverOutput() {
    if (driver_ != nullptr) {
        delete_fluid_audio_driver(driver_); // joins the driver's thread
    }
}

int FluidDriverOutput::Callback(void* data, int frames, int effectCount, float* effects[],
                                int outCount, float* out[]) {
    // Effects are mixed into the dry signal by the synthesizer; the effect buffers stay silent.
    for (int i = 0; i < effectCount; ++i) {
        if (effects[i] != nullptr) {
            std::fill_n(effects[i], frames, 0.0f);
        }
    }
    for (int i = 2; i < outCount; ++i) {
        std::fill_n(out[i], frames, 0.0f);
    }
    if (outCount < 2) {
        return FLUID_FAILED;
    }
    static_cast<FluidDriverOutput*>(data)->render_(frames, out[0], out[1]);
    return FLUID_OK;
}

} // namespace velmo
