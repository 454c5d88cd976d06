// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/sample_keeper.h"

#include <algorithm>

namespace velmo {

namespace {

// How soon a release that waited for a sound to die away is tried again.
constexpr auto kRetry = std::chrono::seconds(1);

} // namespace

SampleKeeper::SampleKeeper(PriorityInheritingMutex& renderMutex, std::vector<fluid_synth_t*> synths,
                           int soundFontId, Clock::duration keep, Hooks hooks)
    : renderMutex_(renderMutex), synths_(std::move(synths)), soundFontId_(soundFontId), keep_(keep),
      hooks_(std::move(hooks)) {
    // Started in the body, once the other members are built, because Run uses them at once.
    thread_ = std::thread(&SampleKeeper::Run, this);
}

SampleKeeper::~SampleKeeper() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    loadedChanged_.notify_all();
    // The join waits out a preset being read, which needs the render mutex, so destroying the
    // keeper with that mutex held would deadlock.
    thread_.join();
}

SampleKeeper::Ticket SampleKeeper::Use(const std::vector<PresetKey>& presets) {
    std::lock_guard lock(mutex_);
    const Ticket ticket = ++newest_;
    const bool resident = std::all_of(presets.begin(), presets.end(),
                                      [this](PresetKey key) { return lastUse_.contains(key); });
    // With done_ at 4, request 5 can finish here. With done_ still at 3, request 4 is pending, so
    // 5 goes to the thread even if its presets are resident.
    if (resident && done_ == ticket - 1) {
        // Nothing to read, and no request before it still being read.
        const auto now = Clock::now();
        for (const PresetKey key : presets) {
            lastUse_[key] = now;
        }
        current_ = presets;
        done_.store(ticket, std::memory_order_release);
    } else {
        requested_ = presets;
    }
    changed_.notify_all();
    return ticket;
}

void SampleKeeper::WaitUntilLoaded(Ticket ticket) {
    std::unique_lock lock(mutex_);
    // Stopping ends the wait too, so a return then does not mean the presets are resident.
    loadedChanged_.wait(lock, [this, ticket] { return stopping_ || Loaded(ticket); });
}

std::size_t SampleKeeper::KeptCount() {
    std::lock_guard lock(mutex_);
    return lastUse_.size();
}

SampleKeeper::Clock::time_point SampleKeeper::NextRelease() const {
    Clock::time_point first = Clock::time_point::max();
    for (const auto& [key, last] : lastUse_) {
        first = std::min(first, last + keep_);
    }
    return first;
}

void SampleKeeper::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (done_ != newest_) {
            Load(lock);
        } else if (lastUse_.empty()) {
            changed_.wait(lock);
        } else {
            changed_.wait_until(lock, NextRelease());
        }
        // Load may have given up for a newer request; nothing is released until that one is done.
        if (!stopping_ && done_ == newest_) {
            ReleaseExpired(Clock::now());
        }
    }
}

void SampleKeeper::Load(std::unique_lock<std::mutex>& lock) {
    const Ticket ticket = newest_;
    // Copied because Use may replace requested_ while the lock is released below.
    const std::vector<PresetKey> presets = requested_;
    for (const PresetKey key : presets) {
        if (stopping_ || newest_ != ticket) {
            return; // a newer request comes first
        }
        if (lastUse_.contains(key)) {
            continue;
        }
        // Read without the keeper's lock, so that a new request need not wait for the disk.
        lock.unlock();
        {
            std::lock_guard render(renderMutex_);
            fluid_synth_pin_preset(synths_.front(), soundFontId_, key.bank, key.program);
        }
        lock.lock();
        lastUse_[key] = Clock::now();
    }
    if (stopping_ || newest_ != ticket) {
        return;
    }
    // One common time lets the presets expire together, however long each took to read.
    const auto now = Clock::now();
    for (const PresetKey key : presets) {
        lastUse_[key] = now;
    }
    current_ = presets;
    {
        // The hook runs with mutex_ held as well, so it must not call Use, WaitUntilLoaded or
        // KeptCount, which would lock it again.
        std::lock_guard render(renderMutex_);
        done_.store(ticket, std::memory_order_release);
        hooks_.loaded(ticket);
    }
    loadedChanged_.notify_all();
}

void SampleKeeper::ReleaseExpired(Clock::time_point now) {
    // Held to the end, so that no render selects an expired preset between the look at the
    // channels and the unpinning.
    std::lock_guard render(renderMutex_);
    if (hooks_.playHeld()) {
        for (const PresetKey key : current_) {
            lastUse_[key] = now;
        }
    }
    std::vector<PresetKey> expired;
    for (const auto& [key, last] : lastUse_) {
        // Inclusive, because Run wakes at last + keep_: a preset due exactly now must go, or the
        // next wait would end at once.
        if (last + keep_ <= now) {
            expired.push_back(key);
        }
    }
    if (expired.empty()) {
        return;
    }
    // A channel that still selects a preset holds its samples, pinned or not.
    bool wait = false;
    for (fluid_synth_t* synth : synths_) {
        const Channels channels = hooks_.channels(synth);
        // Leave does not put off the release: the presets are still unpinned below, and the
        // channel's own selection holds the samples.
        if (channels == Channels::Leave) {
            continue;
        }
        for (int channel = 0; channel < fluid_synth_count_midi_channels(synth); ++channel) {
            fluid_preset_t* const preset = fluid_synth_get_channel_preset(synth, channel);
            if (preset == nullptr ||
                std::find(expired.begin(), expired.end(),
                          PresetKey{fluid_preset_get_banknum(preset),
                                    fluid_preset_get_num(preset)}) == expired.end()) {
                continue;
            }
            if (channels == Channels::Clear) {
                fluid_synth_unset_program(synth, channel);
            } else {
                // One channel still sounding puts off the whole batch, not just its own preset.
                wait = true;
            }
        }
    }
    for (const PresetKey key : expired) {
        if (wait) {
            // Backdated so that it falls due again after kRetry: with keep_ at 30 s and now at 100
            // s, the last use becomes 71 s and the next try comes at 101 s.
            lastUse_[key] = now - keep_ + kRetry;
        } else {
            // Load pins through the first synthesizer, so the unpinning goes through the same one.
            fluid_synth_unpin_preset(synths_.front(), soundFontId_, key.bank, key.program);
            lastUse_.erase(key);
        }
    }
}

} // namespace velmo
