// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fluidsynth.h>
#include <functional>
#include <memory>

namespace velmo {

// Fills left and right with the next frames of sound, one float sample per frame each; answers
// whether anything sounds, or is about to: false once the block is silent and stays so until the
// output is woken again.
using RenderFunction = std::function<bool(int frames, float* left, float* right)>;

// Where the rendered sound goes. An output holds a sound stream and calls its render function
// only while there is something to hear: from Wake until the render function has answered
// "silent" for a while, long enough for what the stream still holds to have been heard. Then it
// gives the stream up, so that the sound server may put the sound card to sleep, and no thread of
// it runs until the next Wake. A new output holds no stream. The destructor returns only once no
// call of the render function is running any more.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Something is about to sound: takes the stream again, or keeps it if still held. Answers
    // false when the stream cannot be taken (its sound server went away).
    virtual bool Wake() = 0;
    // Whether the sound is heard as it renders, so that a block that waits is heard as a gap. An
    // output driven by its owner (offline, or a test's clock) is not, and a block may wait there.
    virtual bool IsRealTime() const { return true; }
};

// Sound below this (-90 dBFS) counts as silence: a stream may end on it without a click.
inline constexpr float kInaudible = 3.1623e-5f;

// Whether any sample of the block is at or above kInaudible.
inline bool IsAudible(std::size_t frames, const float* left, const float* right) {
    const auto loud = [](float sample) { return std::fabs(sample) >= kInaudible; };
    return std::any_of(left, left + frames, loud) || std::any_of(right, right + frames, loud);
}

// Counts the silent frames rendered in a row, to tell when a stream may be given up.
class SilenceCount {
public:
    // About 0.2 s at 44.1 kHz: more than a stream buffers, so the last sound is heard in full and
    // the stream ends on silence, without a click.
    static constexpr long kFramesBeforeRelease = 8192;

    // Answers true once the stream has been silent long enough.
    bool Add(bool sounding, int frames) {
        silent_ = sounding ? 0 : silent_ + frames;
        return silent_ >= kFramesBeforeRelease;
    }
    void Reset() { silent_ = 0; }

private:
    long silent_ = 0;
};

// Makes the output for a synthesizer set up with these settings (sample rate, period size).
using AudioOutputFactory =
    std::function<std::unique_ptr<AudioOutput>(fluid_settings_t* settings, RenderFunction render)>;

} // namespace velmo
