// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/save_piece_queue.h"

#include <utility>

namespace velmo {

// Passes buffers between two threads in the order they were queued, with one mutex over all the
// state. The maker queues with Take, asks HoldBack whether to pause, and closes with End or
// Abandon. The writer calls Next until it answers false, and each call also returns the last
// buffer for Take to hand out again.
SavePieceQueue::SavePieceQueue(std::function<void()> drained) : drained_(std::move(drained)) {}

void SavePieceQueue::Take(std::vector<std::uint8_t>& piece) {
    std::lock_guard lock(mutex_);
    if (stopped_ || abandoned_) {
        piece.clear();
        return;
    }
    waitingBytes_ += piece.size();
    waiting_.push_back(std::move(piece));
    piece = {};
    if (!spare_.empty()) {
        piece.swap(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
}

bool SavePieceQueue::HoldBack() {
    std::lock_guard lock(mutex_);
    // Set under the lock that guards the count, so a Next that lowers it afterwards sees that the
    // maker waits.
    heldBack_ = waitingBytes_ > kMostWaiting && !stopped_ && !abandoned_;
    return heldBack_;
}

void SavePieceQueue::End(std::size_t streamStart) {
    std::lock_guard lock(mutex_);
    streamStart_ = streamStart;
    ended_ = true;
    changed_.notify_all();
}

void SavePieceQueue::Abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    waiting_.clear();
    waitingBytes_ = 0;
    changed_.notify_all();
}

bool SavePieceQueue::Abandoned() const {
    std::lock_guard lock(mutex_);
    return abandoned_;
}

bool SavePieceQueue::Next(std::vector<std::uint8_t>& piece) {
    bool drained = false;
    {
        std::unique_lock lock(mutex_);
        if (piece.capacity() > 0) {
            piece.clear();
            spare_.push_back(std::move(piece));
            piece = {};
        }
        // After End the pieces still queued are handed out first; only then does Next answer
        // false.
        changed_.wait(lock, [this] { return abandoned_ || ended_ || !waiting_.empty(); });
        if (abandoned_ || waiting_.empty()) {
            return false;
        }
        piece = std::move(waiting_.front());
        waiting_.pop_front();
        waitingBytes_ -= piece.size();
        // Going on only at half, 16 MiB of the 32, keeps the maker from stopping again at once;
        // clearing the flag gives one call for each pause.
        if (heldBack_ && waitingBytes_ <= kMostWaiting / 2) {
            heldBack_ = false;
            drained = true;
        }
    }
    // Outside the lock: the maker's thread may be asking meanwhile.
    if (drained && drained_) {
        drained_();
    }
    return true;
}

// Holds 0 until End has run, so it is read after Next has answered false without an Abandon.
std::size_t SavePieceQueue::StreamStart() const {
    std::lock_guard lock(mutex_);
    return streamStart_;
}

void SavePieceQueue::Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    waiting_.clear();
    waitingBytes_ = 0;
}

bool SavePieceQueue::Stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

} // namespace velmo
