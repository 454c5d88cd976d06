// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/fluid_driver_output.h"

#include <algorithm>
#include <utility>

namespace velmo {

std::unique_ptr<FluidDriverOutput>
FluidDriverOutput::Open(fluid_settings_t* settings, const char* driver, RenderFunction render) {
    std::unique_ptr<FluidDriverOutput> output(
        new FluidDriverOutput(settings, driver, std::move(render)));
    // Opened once to see that it can be, and closed until something plays.
    if (!output->TryWake()) {
        return nullptr;
    }
    std::lock_guard lock(output->driverMutex_);
    delete_fluid_audio_driver(output->driver_);
    output->driver_ = nullptr;
    return output;
}

FluidDriverOutput::FluidDriverOutput(fluid_settings_t* settings, const char* driver,
                                     RenderFunction render)
    : settings_(settings), driverName_(driver), render_(std::move(render)),
      closer_(&FluidDriverOutput::CloseAfterSilences, this) {}

FluidDriverOutput::~FluidDriverOutput() {
    {
        std::lock_guard lock(silenceMutex_);
        ending_ = true;
    }
    closeDue_.notify_all();
    closer_.join();
    if (driver_ != nullptr) {
        delete_fluid_audio_driver(driver_); // joins the driver's thread
    }
}

bool FluidDriverOutput::TryWake() {
    std::lock_guard lock(driverMutex_);
    {
        std::lock_guard silenceLock(silenceMutex_);
        closeRequested_ = false;
        silence_.Reset();
    }
    if (driver_ != nullptr) {
        return true;
    }
    // The settings are shared with the other drivers tried; each open names its own.
    if (fluid_settings_setstr(settings_, "audio.driver", driverName_.c_str()) != FLUID_OK) {
        return false;
    }
    driver_ = new_fluid_audio_driver2(settings_, &FluidDriverOutput::Callback, this);
    return driver_ != nullptr;
}

void FluidDriverOutput::CloseAfterSilences() {
    std::unique_lock silenceLock(silenceMutex_);
    while (true) {
        closeDue_.wait(silenceLock, [this] { return closeRequested_ || ending_; });
        if (ending_) {
            return;
        }
        silenceLock.unlock();
        {
            std::lock_guard lock(driverMutex_);
            bool stillSilent = false;
            {
                std::lock_guard again(silenceMutex_);
                // A wake since the request keeps the stream.
                stillSilent = std::exchange(closeRequested_, false);
            }
            if (stillSilent && driver_ != nullptr) {
                // The callback may still run meanwhile: it takes only the silence mutex.
                delete_fluid_audio_driver(driver_);
                driver_ = nullptr;
            }
        }
        silenceLock.lock();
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
    auto* output = static_cast<FluidDriverOutput*>(data);
    const bool sounding = output->render_(frames, out[0], out[1]);
    std::lock_guard lock(output->silenceMutex_);
    if (output->silence_.Add(sounding, frames) && !output->closeRequested_) {
        output->closeRequested_ = true;
        output->closeDue_.notify_one();
    }
    return FLUID_OK;
}

} // namespace velmo
