// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"

#include <memory>
#include <pulse/pulseaudio.h>
#include <sys/types.h>
#include <vector>

namespace velmo {

// Sound through a PulseAudio server (also PipeWire's PulseAudio service), on one stream kept for
// the whole run and corked while nothing sounds: the server may then suspend the sound card, and
// the client's thread sleeps. A wake drops what the corked stream still held (silence) and
// uncorks it, so the next play is heard after no more than the stream's short buffer.
class PulseAudioOutput final : public AudioOutput {
public:
    // Nothing when no server answers.
    static std::unique_ptr<PulseAudioOutput> Open(int sampleRate, int blockFrames,
                                                  RenderFunction render);
    ~PulseAudioOutput() override;

    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    // Answers false when the server has gone away.
    bool Wake() override;

private:
    PulseAudioOutput(int blockFrames, RenderFunction render);
    bool Connect(int sampleRate);
    // These run on the client's thread, or with its lock held.
    void Fill(std::size_t bytes);
    static void OnContextState(pa_context* context, void* data);
    static void OnStreamState(pa_stream* stream, void* data);
    static void OnWritable(pa_stream* stream, std::size_t bytes, void* data);

    int blockFrames_;
    RenderFunction render_;
    std::vector<float> left_, right_;
    SilenceCount silence_;
    bool corked_ = true;

    // The client's thread and its lock. That lock is held while the thread asks for blocks to
    // play, and the render takes FluidMediaDevice's renderMutex_ inside it: the order is always
    // this lock, then renderMutex_. Taking this lock with renderMutex_ held (Wake, or destroying
    // the output) deadlocks with a render.
    pa_threaded_mainloop* mainloop_ = nullptr;
    pid_t clientThread_ = 0; // set by the client's thread, with its lock held
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
};

} // namespace velmo
