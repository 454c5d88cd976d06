// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fluidsynth.h>
#include <functional>
#include <memory>

namespace velmo {

// Fills left and right with the next frames of sound, one float sample per frame each.
using RenderFunction = std::function<void(int frames, float* left, float* right)>;

// Where the rendered sound goes. An output calls its render function from the moment it is made
// until it is destroyed; the destructor returns only once no call is running any more.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
};

// Makes the output for a synthesizer set up with these settings (sample rate, period size).
using AudioOutputFactory =
    std::function<std::unique_ptr<AudioOutput>(fluid_settings_t* settings, RenderFunction render)>;

} // namespace velmo
