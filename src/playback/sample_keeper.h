// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/preset_use.h"
#include "playback/priority_inheriting_mutex.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <fluidsynth.h>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo {

// Keeps the samples of a SoundFont loaded on demand resident for the presets that plays use,
// and lets the others go a while after their last use.
//
// A play selects its presets on the render thread, and the SoundFont library counts each
// sample's users there without a lock of its own. Every change of those counts (pinning,
// unpinning, clearing a channel) is therefore made with the render mutex held, one preset at a
// time, so that a block waits for at most one preset's samples. The samples of a play are
// pinned before it starts, and a program change within it finds its preset resident.
//
// The keeper's thread wakes when the first preset still kept is due to go, and sleeps while
// nothing is kept.
class SampleKeeper {
public:
    using Clock = std::chrono::steady_clock;
    // What may be done, now, with the channels of a synthesizer that select a preset due to go.
    enum class Channels {
        Clear, // nothing sounds: clear them so that the samples go
        Later, // it still sounds: try again soon
        Leave, // a paused or stopped play goes on from here: leave them
    };
    struct Hooks {
        // Whether the play of the presets last used still holds them (it plays, or is paused).
        std::function<bool()> playHeld;
        std::function<Channels(fluid_synth_t*)> channels;
    };

    // Both hooks run with renderMutex held. synths share the SoundFont soundFontId.
    SampleKeeper(PriorityInheritingMutex& renderMutex, std::vector<fluid_synth_t*> synths,
                 int soundFontId, Clock::duration keep, Hooks hooks);
    ~SampleKeeper();
    SampleKeeper(const SampleKeeper&) = delete;
    SampleKeeper& operator=(const SampleKeeper&) = delete;

    // Makes the presets of a play resident, on the caller's thread, and keeps them while that
    // play holds them. Must not be called with the render mutex held.
    void Use(const std::vector<PresetKey>& presets);
    // The presets kept resident now.
    std::size_t KeptCount();

private:
    void Run();
    void ReleaseExpired(Clock::time_point now);
    Clock::time_point NextRelease() const;

    PriorityInheritingMutex& renderMutex_;
    const std::vector<fluid_synth_t*> synths_;
    const int soundFontId_;
    const Clock::duration keep_;
    const Hooks hooks_;

    std::mutex mutex_; // taken before renderMutex_, never after it
    std::condition_variable changed_;
    bool stopping_ = false;
    std::map<PresetKey, Clock::time_point> lastUse_; // the pinned presets
    std::vector<PresetKey> current_;                 // those of the play last started
    std::thread thread_;
};

} // namespace velmo
