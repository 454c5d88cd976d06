// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/pulse_audio_output.h"

#include "playback/realtime_scheduling.h"

#include <algorithm>
#include <unistd.h>

namespace velmo {

namespace {

constexpr int kChannels = 2;
constexpr std::size_t kFrameBytes = kChannels * sizeof(float);
// About 93 ms: a stop is still heard soon, and the stream does not break up on a busy machine,
// where the server's requests for more came up to 50 ms late (half that buffer broke up then).
constexpr int kBufferedBlocks = 8;
// The client's thread renders, so it runs in real time where it may: at normal priority a busy
// machine keeps it waiting past what the stream holds. One below PulseAudio's own default, so
// the server that plays the sound is never held up by the render.
constexpr int kRenderPriority = 4;

// Holds the client's lock for one scope.
class MainloopLock {
public:
    explicit MainloopLock(pa_threaded_mainloop* mainloop) : mainloop_(mainloop) {
        pa_threaded_mainloop_lock(mainloop_);
    }
    ~MainloopLock() { pa_threaded_mainloop_unlock(mainloop_); }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* mainloop_;
};

} // namespace

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::Open(int sampleRate, int blockFrames,
                                                         RenderFunction render) {
    std::unique_ptr<PulseAudioOutput> output(new PulseAudioOutput(blockFrames, std::move(render)));
    if (!output->Connect(sampleRate)) {
        return nullptr;
    }
    // From this thread, with no lock held: the client's thread goes on serving the stream while
    // the bus is asked.
    ProcessRealtimeScheduling().Raise(output->clientThread_, kRenderPriority);
    return output;
}

PulseAudioOutput::PulseAudioOutput(int blockFrames, RenderFunction render)
    : blockFrames_(blockFrames), render_(std::move(render)), left_(blockFrames),
      right_(blockFrames) {}

bool PulseAudioOutput::Connect(int sampleRate) {
    mainloop_ = pa_threaded_mainloop_new();
    if (mainloop_ == nullptr) {
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Velmo");
    if (context_ == nullptr) {
        return false;
    }
    // The first thing the client's thread does once it runs: say which thread it is, to be
    // raised to real time from outside.
    pa_mainloop_api_once(
        pa_threaded_mainloop_get_api(mainloop_),
        [](pa_mainloop_api*, void* data) {
            auto* output = static_cast<PulseAudioOutput*>(data);
            output->clientThread_ = ::gettid();
            pa_threaded_mainloop_signal(output->mainloop_, 0);
        },
        this);
    pa_context_set_state_callback(context_, &PulseAudioOutput::OnContextState, this);
    // A server that does not run is not started: that is the desktop's business.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(mainloop_) < 0) {
        return false;
    }
    const MainloopLock lock(mainloop_);
    while (clientThread_ == 0) {
        pa_threaded_mainloop_wait(mainloop_);
    }
    while (true) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) {
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(state)) {
            return false;
        }
        pa_threaded_mainloop_wait(mainloop_);
    }
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sampleRate),
                                kChannels};
    stream_ = pa_stream_new(context_, "MIDI", &format, nullptr);
    if (stream_ == nullptr) {
        return false;
    }
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::OnStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::OnWritable, this);
    const auto blockBytes = static_cast<std::uint32_t>(blockFrames_ * kFrameBytes);
    const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), blockBytes * kBufferedBlocks,
                                static_cast<std::uint32_t>(-1), blockBytes,
                                static_cast<std::uint32_t>(-1)};
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        return false;
    }
    while (true) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY) {
            return true;
        }
        if (!PA_STREAM_IS_GOOD(state)) {
            return false;
        }
        pa_threaded_mainloop_wait(mainloop_);
    }
}

PulseAudioOutput::~PulseAudioOutput() {
    if (mainloop_ == nullptr) {
        return;
    }
    // Stopping the client's thread first means no callback runs while the rest is freed.
    pa_threaded_mainloop_stop(mainloop_);
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(mainloop_);
}

bool PulseAudioOutput::Wake() {
    const MainloopLock lock(mainloop_);
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        return false;
    }
    silence_.Reset();
    if (corked_) {
        corked_ = false;
        // The silence the stream still holds would only delay the play.
        pa_operation* flushed = pa_stream_flush(stream_, nullptr, nullptr);
        pa_operation* uncorked = pa_stream_cork(stream_, 0, nullptr, nullptr);
        for (pa_operation* operation : {flushed, uncorked}) {
            if (operation != nullptr) {
                pa_operation_unref(operation);
            }
        }
        // The flush has emptied the buffer, though the server may not have said so yet: the
        // play's first blocks go out at once rather than on its next request.
        const std::size_t buffered = kBufferedBlocks * blockFrames_ * kFrameBytes;
        Fill(std::max(pa_stream_writable_size(stream_), buffered));
    }
    return true;
}

void PulseAudioOutput::Fill(std::size_t bytes) {
    const auto blockBytes = static_cast<std::size_t>(blockFrames_) * kFrameBytes;
    while (!corked_ && bytes >= blockBytes) {
        void* buffer = nullptr;
        std::size_t size = blockBytes;
        if (pa_stream_begin_write(stream_, &buffer, &size) < 0 || buffer == nullptr) {
            return;
        }
        if (size < blockBytes) {
            pa_stream_cancel_write(stream_);
            return;
        }
        const bool sounding = render_(blockFrames_, left_.data(), right_.data());
        auto* samples = static_cast<float*>(buffer);
        for (int i = 0; i < blockFrames_; ++i) {
            samples[2 * i] = left_[i];
            samples[2 * i + 1] = right_[i];
        }
        pa_stream_write(stream_, buffer, blockBytes, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= blockBytes;
        if (silence_.Add(sounding, blockFrames_)) {
            // What the stream still holds is silence: cork it where it stands.
            corked_ = true;
            if (pa_operation* operation = pa_stream_cork(stream_, 1, nullptr, nullptr)) {
                pa_operation_unref(operation);
            }
        }
    }
}

void PulseAudioOutput::OnContextState(pa_context*, void* data) {
    pa_threaded_mainloop_signal(static_cast<PulseAudioOutput*>(data)->mainloop_, 0);
}

void PulseAudioOutput::OnStreamState(pa_stream*, void* data) {
    pa_threaded_mainloop_signal(static_cast<PulseAudioOutput*>(data)->mainloop_, 0);
}

void PulseAudioOutput::OnWritable(pa_stream*, std::size_t bytes, void* data) {
    static_cast<PulseAudioOutput*>(data)->Fill(bytes);
}

} // namespace velmo
