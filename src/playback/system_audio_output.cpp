// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_audio_output.h"

#include "playback/fluid_driver_output.h"
#include "playback/paced_silent_output.h"
#include "playback/pulse_audio_output.h"

namespace velmo {

namespace {

// The first output that opens: PulseAudio, ALSA, else silent rendering. When the next play finds
// the sound server gone, a new connection is tried first (the server may have restarted), then
// the outputs after it, so that the play still goes on.
class SystemAudioOutput final : public AudioOutput {
public:
    SystemAudioOutput(fluid_settings_t* settings, RenderFunction render)
        : settings_(settings), render_(std::move(render)) {
        fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate_);
        fluid_settings_getint(settings_, "audio.period-size", &blockFrames_);
        for (int kind = kPulseAudio; output_ == nullptr; ++kind) {
            kind_ = static_cast<Kind>(kind);
            output_ = OpenKind(kind_);
        }
    }

    bool Wake() override {
        if (output_->Wake()) {
            return true;
        }
        for (int kind = kind_;; ++kind) {
            output_.reset();
            output_ = OpenKind(static_cast<Kind>(kind));
            if (output_ != nullptr && output_->Wake()) {
                kind_ = static_cast<Kind>(kind);
                return true;
            }
        }
    }

private:
    enum Kind { kPulseAudio, kAlsa, kSilent };

    // Silent rendering always opens.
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
    Kind kind_ = kPulseAudio; // of the output in use
    std::unique_ptr<AudioOutput> output_;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSystemAudioOutput(fluid_settings_t* settings,
                                                   RenderFunction render) {
    return std::make_unique<SystemAudioOutput>(settings, std::move(render));
}

} // namespace velmo
