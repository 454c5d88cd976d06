// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace velmo {

// The play state of the main window, a 32-bit signed value.
enum class PlayState : std::int32_t {
    Idle = 0,          // nothing has been played since start
    AlbumPlaying = 1,  // an album entry is playing; the play queue is filled
    SinglePlaying = 2, // one record is playing and repeats
    Stopped = 3,       // stopped by the user, by a command about to play something else, or
                       // because a file could not be opened
    SinglePaused = 4,  // single play is paused
    AlbumPaused = 5,   // album play is paused
    Stopping = 6,      // a notified Stop was sent and a command waits for the device's notice
};

} // namespace velmo
