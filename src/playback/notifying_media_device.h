// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"
#include "playback/smf_reader.h"

#include <memory>
#include <string>
#include <vector>

namespace velmo {

// What every media device keeps alike: the file name, whether a file is open or paused, the
// one-shot Notify flag, the time format, and the notices it posts to the user-interface thread,
// which find the device gone once it has stopped them.
class NotifyingMediaDevice : public MediaDevice {
public:
    explicit NotifyingMediaDevice(NoticePoster& poster) : poster_(poster) {}

    void SetFileName(const std::string& path) override { fileName_ = path; }
    const std::string& FileName() const override { return fileName_; }
    bool IsOpen() const override { return open_; }
    void SetNotify(bool notify) override { notify_ = notify; }
    void SetTimeFormat(TimeFormat format) override { timeFormat_ = format; }

protected:
    using Notices = std::vector<NoticeKind>;

    // Raises the error of a command that needs an open file.
    void RequireOpen() const;
    // Reads the file to open. Raises EMCIDeviceError with the reader's text and, nested in it,
    // the SmfError, so that a caller can tell a file that cannot be played from a device that
    // cannot play.
    SmfFile ReadFileToOpen(std::size_t keptNotes) const;
    // Answers the Notify flag and clears it.
    bool TakeNotify();
    // Ends the notified play still under way, if any, with a notice of this kind. Called with the
    // device's own lock held, which guards playNoticePending_.
    void EndPendingPlayLocked(NoticeKind kind, Notices& notices);
    // From any thread.
    void Post(const Notices& notices);
    // Notices still queued, and those posted from now on, find the device gone.
    void StopNotices() { lifetime_.reset(); }

    std::string fileName_;
    bool open_ = false;
    bool notify_ = false;
    bool paused_ = false;
    TimeFormat timeFormat_ = TimeFormat::Milliseconds;
    bool playNoticePending_ = false;

private:
    NoticePoster& poster_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace velmo
