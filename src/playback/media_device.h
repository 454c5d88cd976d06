// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace velmo {

// Raised by a device command that cannot be carried out; the text is shown to the user as it is.
class EMCIDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNoDeviceMessage = "MCI ﾃﾞﾊﾞｲｽがありません";
inline constexpr const char* kUnknownErrorMessage = "原因不明のｴﾗｰ";

// Why a notified command's notice came.
enum class NoticeKind {
    Successful, // the notified play reached the end of the file, or a notified stop, pause or seek
                // completed
    Superseded, // a later command replaced the notified one (play again, pause, stop, open)
    Aborted,    // the notified command was broken off (the device was closed)
    Failed,     // the notified command failed
};

enum class TimeFormat { Milliseconds, Smpte24 };

// Hours in bits 0-7, minutes in bits 8-15, seconds in bits 16-23, frames (1/24 s) in bits 24-31.
using PackedTime = std::uint32_t;

constexpr PackedTime PackSmpte24(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds,
                                 std::uint32_t frames) {
    return (hours & 0xFF) | (minutes & 0xFF) << 8 | (seconds & 0xFF) << 16 | (frames & 0xFF) << 24;
}
constexpr std::uint32_t SmpteHours(PackedTime t) {
    return t & 0xFF;
}
constexpr std::uint32_t SmpteMinutes(PackedTime t) {
    return t >> 8 & 0xFF;
}
constexpr std::uint32_t SmpteSeconds(PackedTime t) {
    return t >> 16 & 0xFF;
}
constexpr std::uint32_t SmpteFrames(PackedTime t) {
    return t >> 24 & 0xFF;
}

// Hands a notice to the user-interface thread's event loop; the window implements it with Qt,
// tests with a queue of their own. Post may be called from any thread.
class NoticePoster {
public:
    virtual ~NoticePoster() = default;
    virtual void Post(std::function<void()> task) = 0;
};

// The media player: one open MIDI file at a time, played, paused and timed.
//
// Notify is a one-shot flag: when set, the next Play, Stop, Pause or SeekToStart is sent with a
// notice request and consumes the flag. Without it, Play still notifies and returns at once;
// Stop, Pause, SeekToStart, Open and Close complete before they return and do not notify.
// Notices are delivered through the NoticePoster, so OnNotify always runs on the user-interface
// thread, never inside a device call.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    virtual void SetFileName(const std::string& path) = 0;
    virtual const std::string& FileName() const = 0;

    // Closes what is open, then opens FileName; raises EMCIDeviceError with a message for the user.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual void SetNotify(bool notify) = 0;
    virtual void SetTimeFormat(TimeFormat format) = 0;

    // Plays from the current position; at the end of the file it first rewinds to the start.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void SeekToStart() = 0;
    // Moves the open file to `milliseconds` from its start (its length at most), with the
    // programs, controllers, pitch bends and tempo in force there: a play goes on from there,
    // a paused or stopped file starts there at its next Play. Sounding notes are cut off. Does
    // not notify, nor take the Notify flag.
    virtual void Seek(std::uint64_t milliseconds) = 0;

    // In the current time format. Length raises without an open file; Position answers 0 then.
    virtual PackedTime Length() = 0;
    virtual PackedTime Position() = 0;

    // How loud the device plays for the rest of the session, from 0.0 (silent) to 1.0 (the
    // synthesizer's own level), whether a file is open or not; a value outside is taken as the
    // nearer end, and NaN is ignored.
    virtual void SetVolume(double volume) = 0;
    virtual double Volume() const = 0;

    std::function<void(NoticeKind)> OnNotify;
};

} // namespace velmo
