// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_audio_output.h"

#include "playback/fluid_driver_output.h"
#include "playback/paced_silent_output.h"

namespace velmo {

std::unique_ptr<AudioOutput> OpenSystemAudioOutput(fluid_settings_t* settings,
                                                   RenderFunction render) {
    for (const char* driver : {"pulseaudio", "alsa"}) {
        if (auto output = FluidDriverOutput::Open(settings, driver, render)) {
            return output;
        }
    }
    double sampleRate = 44100;
    int periodSize = 512;
    fluid_settings_getnum(settings, "synth.sample-rate", &sampleRate);
    fluid_settings_getint(settings, "audio.period-size", &periodSize);
    return std::make_unique<PacedSilentOutput>(static_cast<int>(sampleRate), periodSize,
                                               std::move(render));
}

} // namespace velmo
