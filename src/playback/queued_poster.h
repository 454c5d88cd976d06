// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace velmo {

// Notices wait here until the thread that owns the poster runs them, as a window's event loop
// would.
class QueuedPoster final : public NoticePoster {
public:
    void Post(std::function<void()> task) override;
    // Runs what was posted, waiting at most that long for something to be.
    void RunFor(std::chrono::milliseconds limit);
    // Runs what was posted, without waiting.
    void RunAll() { RunFor(std::chrono::milliseconds(0)); }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace velmo
