// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/notifying_media_device.h"

#include "playback/smf_error.h"

#include <exception>
#include <new>

namespace velmo {

// Holds the checks, file reading and notices that media devices share. EndPendingPlayLocked only
// adds to a list, and Post hands that list to the poster, so a device can let go of its lock in
// between.
void NotifyingMediaDevice::RequireOpen() const {
    if (!open_) {
        throw EMCIDeviceError(kNoDeviceMessage);
    }
}

SmfFile NotifyingMediaDevice::ReadFileToOpen(std::size_t keptNotes) const {
    try {
        return ReadSmfFile(fileName_, keptNotes);
    } catch (const SmfError& error) {
        std::throw_with_nested(EMCIDeviceError(error.what()));
    } catch (const std::bad_alloc&) {
        throw EMCIDeviceError(kUnknownErrorMessage);
    }
}

bool NotifyingMediaDevice::TakeNotify() {
    const bool notify = notify_;
    notify_ = false;
    return notify;
}

void NotifyingMediaDevice::EndPendingPlayLocked(NoticeKind kind, Notices& notices) {
    if (playNoticePending_) {
        // Cleared with the notice, so one play cannot end twice.
        playNoticePending_ = false;
        notices.push_back(kind);
    }
}

void NotifyingMediaDevice::Post(const Notices& notices) {
    for (NoticeKind kind : notices) {
        poster_.Post([this, alive = std::weak_ptr<int>(lifetime_), kind] {
            // The token is tested before the device is touched, so a notice that runs after
            // StopNotices does nothing.
            if (alive.lock() && OnNotify) {
                OnNotify(kind);
            }
        });
    }
}

} // namespace velmo
