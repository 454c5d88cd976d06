// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/preset_use.h"
#include "playback/priority_inheriting_mutex.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <fluidsynth.h>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace velmo {

// Loads the samples of a SoundFont read on demand for the presets that plays use, on a thread of
// its own, and lets them go a while after their last use.
//
// The SoundFont library counts each sample's users without a lock of its own, and a play changes
// those counts on the render thread as it selects presets. Pinning and unpinning, which read and
// free the samples, are therefore done on the keeper's thread alone, with the render mutex held,
// one preset at a time, so that a block waits for at most one preset's samples. Other threads
// select only presets already resident: a play waits, silent, until its presets are, and a
// program change within it finds its preset resident. So neither the thread that asks for
// presets nor the render thread ever reads a sample.
//
// The thread wakes for a request, and when the first preset still kept is due to go; it sleeps
// while nothing is asked or kept.
class SampleKeeper {
public:
    using Clock = std::chrono::steady_clock;
    // Names a request for presets; a later request supersedes the ones before it.
    using Ticket = std::uint64_t;
    // What may be done, now, with the channels of a synthesizer that select a preset due to go.
    enum class Channels {
        Clear, // nothing sounds: clear them so that the samples go
        Later, // it still sounds: try again soon
        Leave, // a paused or stopped play goes on from here: leave them
    };
    struct Hooks {
        // Whether the play of the presets last asked for still holds them (it plays, is paused,
        // or is about to start).
        std::function<bool()> playHeld;
        std::function<Channels(fluid_synth_t*)> channels;
        // The presets of the request are resident.
        std::function<void(Ticket)> loaded;
    };

    // The hooks run on the keeper's thread with renderMutex held. synths share the SoundFont
    // soundFontId.
    SampleKeeper(PriorityInheritingMutex& renderMutex, std::vector<fluid_synth_t*> synths,
                 int soundFontId, Clock::duration keep, Hooks hooks);
    ~SampleKeeper();
    SampleKeeper(const SampleKeeper&) = delete;
    SampleKeeper& operator=(const SampleKeeper&) = delete;

    // Asks for the presets of a play and keeps them while that play holds them. Returns at once;
    // the request is done at once when they are all resident already, else once the thread has
    // read them, when it calls the loaded hook. Must not be called with the render mutex held.
    Ticket Use(const std::vector<PresetKey>& presets);
    // Whether the request is done, or superseded by one that is. Any thread, without locks.
    bool Loaded(Ticket ticket) const { return done_.load(std::memory_order_acquire) >= ticket; }
    // Waits until Loaded(ticket), for outputs that render when their owner asks rather than in
    // real time. Must not be called with the render mutex held.
    void WaitUntilLoaded(Ticket ticket);
    // The presets kept resident now.
    std::size_t KeptCount();

private:
    void Run();
    void Load(std::unique_lock<std::mutex>& lock);
    void ReleaseExpired(Clock::time_point now);
    Clock::time_point NextRelease() const;

    PriorityInheritingMutex& renderMutex_;
    const std::vector<fluid_synth_t*> synths_;
    const int soundFontId_;
    const Clock::duration keep_;
    const Hooks hooks_;

    std::mutex mutex_; // taken before renderMutex_, never after it
    std::condition_variable changed_;
    std::condition_variable loadedChanged_;
    bool stopping_ = false;
    std::map<PresetKey, Clock::time_point> lastUse_; // the pinned presets
    std::vector<PresetKey> current_;                 // those of the play last started
    std::vector<PresetKey> requested_;               // those of the newest request
    Ticket newest_ = 0;
    std::atomic<Ticket> done_ = 0;
    std::thread thread_;
};

} // namespace velmo
