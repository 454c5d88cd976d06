// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/queued_poster.h"

namespace velmo {

void QueuedPoster::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_one();
}

void QueuedPoster::RunFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, limit, [this] { return !tasks_.empty(); });
    while (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // The task runs with the mutex released, so it may itself call Post. What it posts is run
        // by this same loop, even past the limit, which bounds only the first wait.
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace velmo
