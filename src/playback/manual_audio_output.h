// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"

#include <algorithm>
#include <span>

namespace velmo {

// An output driven by its owner, as a sound server drives its streams: sound is rendered only
// when Render is called, on the caller's thread, as fast as the caller likes. For offline
// rendering and for tests on a clock of their own. Wake and Render run on the same thread.
class ManualAudioOutput final : public AudioOutput {
public:
    explicit ManualAudioOutput(RenderFunction render) : render_(std::move(render)) {}

    bool Wake() override {
        streaming_ = true;
        silence_.Reset();
        return true;
    }

    // While the stream is held, renders left.size() frames (right must be as long); else gives
    // silence without rendering. Answers whether the stream was held.
    bool Render(std::span<float> left, std::span<float> right) {
        if (!streaming_) {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            return false;
        }
        const int frames = static_cast<int>(left.size());
        if (silence_.Add(render_(frames, left.data(), right.data()), frames)) {
            streaming_ = false;
        }
        return true;
    }

    bool IsRealTime() const override { return false; }

    bool IsStreaming() const { return streaming_; }

private:
    RenderFunction render_;
    SilenceCount silence_;
    bool streaming_ = false;
};

} // namespace velmo
