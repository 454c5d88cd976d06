// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_audio_output.h"

#include "playback/fluid_driver_output.h"
#include "playback/paced_silent_output.h"
#include "playback/pulse_audio_output.h"

namespace velmo {

namespace {

// The first output that opens: PulseAudio, ALSA, else silent rendering. An output whose sound
// server went away hands over to the next one that opens when the next play wakes it, so that
// the play still goes on.
class SystemAudioOutput final : public AudioOutput {
public:
    SystemAudioOutput(fluid_settings_t* settings, RenderFunction render)
        : settings_(settings), render_(std::move(render)) {
        fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate_);
        fluid_settings_getint(settings_, "audio.period-size", &blockFrames_);
        OpenFrom(0);
    }

    bool Wake() override {
        while (!output_->Wake()) {
            output_.reset();
            OpenFrom(next_);
        }
        return true;
    }

private:
    enum Kind { kPulseAudio, kAlsa, kSilent };

    void OpenFrom(int first) {
        for (int kind = first; output_ == nullptr; ++kind) {
            output_ = OpenKind(static_cast<Kind>(kind));
            next_ = kind + 1;
        }
    }

    std::unique_ptr<AudioOutput> OpenKind(Kind kind) {
        switch (kind) {
        case kPulseAudio:
            return PulseAudioOutput::Open(static_cast<int>(sampleRate_), blockFrames_, render_);
        case kAlsa:
            return FluidDriverOutput::Open(settings_, "alsa", render_);
        case kSilent:
            break;
        }
        return std::make_unique<PacedSilentOutput>(static_cast<int>(sampleRate_), blockFrames_,
                                                   render_);
    }

    fluid_settings_t* settings_;
    RenderFunction render_;
    double sampleRate_ = 44100;
    int blockFrames_ = 512;
    std::unique_ptr<AudioOutput> output_;
    int next_ = 0;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSystemAudioOutput(fluid_settings_t* settings,
                                                   RenderFunction render) {
    return std::make_unique<SystemAudioOutput>(settings, std::move(render));
}

} // namespace velmo
