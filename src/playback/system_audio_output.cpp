// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_audio_output.h"

#include "playback/fluid_driver_output.h"
#include "playback/paced_silent_output.h"

#include <array>

namespace velmo {

namespace {

constexpr std::array kDrivers{"pulseaudio", "alsa"};

// The first of the drivers that opens, else silent rendering. Since the stream is opened again
// for every play, a driver that no longer opens (its sound server went away) hands over to the
// next one that does, so that the play still goes on.
class SystemAudioOutput final : public AudioOutput {
public:
    SystemAudioOutput(fluid_settings_t* settings, RenderFunction render)
        : settings_(settings), render_(std::move(render)) {
        OpenFrom(0);
    }

    void Wake() override {
        while (driver_ != nullptr) {
            if (driver_->TryWake()) {
                return;
            }
            driver_.reset();
            OpenFrom(nextDriver_);
        }
        silent_->Wake();
    }

private:
    void OpenFrom(std::size_t first) {
        for (std::size_t i = first; i < kDrivers.size(); ++i) {
            if ((driver_ = FluidDriverOutput::Open(settings_, kDrivers[i], render_))) {
                nextDriver_ = i + 1;
                return;
            }
        }
        double sampleRate = 44100;
        int periodSize = 512;
        fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate);
        fluid_settings_getint(settings_, "audio.period-size", &periodSize);
        silent_ =
            std::make_unique<PacedSilentOutput>(static_cast<int>(sampleRate), periodSize, render_);
    }

    fluid_settings_t* settings_;
    RenderFunction render_;
    std::unique_ptr<FluidDriverOutput> driver_; // or, when none opens:
    std::unique_ptr<PacedSilentOutput> silent_;
    std::size_t nextDriver_ = 0;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSystemAudioOutput(fluid_settings_t* settings,
                                                   RenderFunction render) {
    return std::make_unique<SystemAudioOutput>(settings, std::move(render));
}

} // namespace velmo
