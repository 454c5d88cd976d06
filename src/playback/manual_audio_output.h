// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"

#include <span>

namespace velmo {

// An output driven by its owner: sound is rendered only when Render is called, on the caller's
// thread, as fast as the caller likes. For offline rendering and for tests on a clock of their own.
class ManualAudioOutput final : public AudioOutput {
public:
    explicit ManualAudioOutput(RenderFunction render) : render_(std::move(render)) {}

    // Renders left.size() frames; right must be as long.
    void Render(std::span<float> left, std::span<float> right) {
        render_(static_cast<int>(left.size()), left.data(), right.data());
    }

private:
    RenderFunction render_;
};

} // namespace velmo
