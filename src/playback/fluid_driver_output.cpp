// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/fluid_driver_output.h"

#include <algorithm>
#include <utility>

namespace velmo {

// Keeps a FluidSynth driver open only around sound. Three threads share the state: a caller in
// Wake, the driver's in Callback and the closer's in CloseAfterSilences. Callback counts silent
// frames and requests a close; the closer takes the stream out under both locks and deletes its
// driver after releasing them. Wake withdraws a request not yet carried out, or opens a new
// stream. Where both locks are needed, streamMutex_ is taken before renderMutex_.
std::unique_ptr<FluidDriverOutput>
FluidDriverOutput::Open(fluid_settings_t* settings, const char* driver, RenderFunction render) {
    std::unique_ptr<FluidDriverOutput> output(
        new FluidDriverOutput(settings, driver, std::move(render)));
    // Opened once to see that it can be; closed again at once unless a play comes first.
    if (!output->Wake()) {
        return nullptr;
    }
    {
        std::lock_guard lock(output->renderMutex_);
        output->closeRequested_ = true;
    }
    output->closeDue_.notify_one();
    return output;
}

FluidDriverOutput::FluidDriverOutput(fluid_settings_t* settings, const char* driver,
                                     RenderFunction render)
    : settings_(settings), driverName_(driver), render_(std::move(render)),
      closer_(&FluidDriverOutput::CloseAfterSilences, this) {}

// Joining the closer first leaves stream_ with no other user. A stream still open is then closed
// before the mutexes and the render function its callback uses are destroyed.
FluidDriverOutput::~FluidDriverOutput() {
    {
        std::lock_guard lock(renderMutex_);
        ending_ = true;
    }
    closeDue_.notify_all();
    closer_.join();
    if (stream_ != nullptr) {
        Close(std::move(stream_));
    }
}

bool FluidDriverOutput::Wake() {
    std::lock_guard lock(streamMutex_);
    {
        std::lock_guard renderLock(renderMutex_);
        // Done even when the stream is still held: silence counted before the wake must not close
        // it under the new sound.
        closeRequested_ = false;
        silence_.Reset();
    }
    if (stream_ != nullptr) {
        return true;
    }
    // The settings are shared with the other drivers tried; each open names its own.
    if (fluid_settings_setstr(settings_, "audio.driver", driverName_.c_str()) != FLUID_OK) {
        return false;
    }
    // The callback gets the Stream, not the output, so that it can tell a closing stream from its
    // successor. Moving the unique_ptr leaves the Stream's address unchanged.
    auto stream = std::make_unique<Stream>(Stream{this});
    stream->driver = new_fluid_audio_driver2(settings_, &FluidDriverOutput::Callback, stream.get());
    if (stream->driver == nullptr) {
        return false;
    }
    stream_ = std::move(stream);
    return true;
}

void FluidDriverOutput::CloseAfterSilences() {
    std::unique_lock renderLock(renderMutex_);
    while (true) {
        closeDue_.wait(renderLock, [this] { return closeRequested_ || ending_; });
        if (ending_) {
            return;
        }
        // Waiting for streamMutex_ with renderMutex_ held could deadlock with Wake, which locks
        // them the other way round.
        renderLock.unlock();
        std::unique_ptr<Stream> closing;
        {
            std::lock_guard lock(streamMutex_);
            std::lock_guard again(renderMutex_);
            // A wake since the request keeps the stream.
            if (std::exchange(closeRequested_, false) && stream_ != nullptr) {
                stream_->closing = true;
                closing = std::move(stream_);
            }
        }
        if (closing != nullptr) {
            // No lock is held here: deleting the driver waits for its thread, whose callback may
            // need renderMutex_ to finish.
            Close(std::move(closing));
        }
        renderLock.lock();
    }
}

void FluidDriverOutput::Close(std::unique_ptr<Stream> stream) {
    delete_fluid_audio_driver(stream->driver); // plays out what the server holds, then joins
}

int FluidDriverOutput::Callback(void* data, int frames, int effectCount, float* effects[],
                                int outCount, float* out[]) {
    // Effects are mixed into the dry signal by the synthesizer; the effect buffers stay silent.
    for (int i = 0; i < effectCount; ++i) {
        if (effects[i] != nullptr) {
            std::fill_n(effects[i], frames, 0.0f);
        }
    }
    for (int i = 0; i < outCount; ++i) {
        // Zeroed before the early returns, which would otherwise leave old buffer content to be
        // played.
        std::fill_n(out[i], frames, 0.0f);
    }
    if (outCount < 2) {
        return FLUID_FAILED;
    }
    auto* stream = static_cast<Stream*>(data);
    FluidDriverOutput& output = *stream->output;
    std::lock_guard lock(output.renderMutex_);
    // Two streams can run at once during a close; if both rendered, each would take part of the
    // sound.
    if (stream->closing) {
        return FLUID_OK;
    }
    const bool sounding = output.render_(frames, out[0], out[1]);
    // Add stands first so that each rendered block is counted. With blocks of 512 frames, the 16th
    // silent one in a row reaches 8192 and requests the close; one sounding block restarts the
    // count.
    if (output.silence_.Add(sounding, frames) && !output.closeRequested_) {
        output.closeRequested_ = true;
        output.closeDue_.notify_one();
    }
    return FLUID_OK;
}

} // namespace velmo
