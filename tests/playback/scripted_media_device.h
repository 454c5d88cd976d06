// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"
#include "playback/time_packing.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmo::scripted {

// A media device that keeps to the device's contract without playing anything: it logs every
// command, posts the notices a real device would post, and lets a test end the play, move the
// position and make files fail to open.
class ScriptedMediaDevice : public MediaDevice {
public:
    explicit ScriptedMediaDevice(NoticePoster& poster) : poster_(poster) {}

    void SetFileName(const std::string& path) override {
        Log("SetFileName " + path);
        fileName_ = path;
    }
    const std::string& FileName() const override { return fileName_; }

    void Open() override {
        Log("Open");
        CloseQuietly(NoticeKind::Superseded);
        if (unopenable_.contains(fileName_)) {
            throw EMCIDeviceError(kOpenFailure);
        }
        open_ = true;
        position_ = 0;
        const auto length = lengths_.find(fileName_);
        length_ = length != lengths_.end() ? length->second : kDefaultLength;
    }
    void Close() override {
        Log("Close");
        CloseQuietly(NoticeKind::Aborted);
    }
    bool IsOpen() const override { return open_; }

    void SetNotify(bool notify) override {
        Log(notify ? "SetNotify 1" : "SetNotify 0");
        notify_ = notify;
    }
    void SetTimeFormat(TimeFormat format) override {
        Log(format == TimeFormat::Smpte24 ? "SetTimeFormat Smpte24" : "SetTimeFormat ms");
    }

    void Play() override {
        Log("Play");
        RequireOpen();
        notify_ = false;
        Supersede();
        if (position_ == length_) {
            position_ = 0;
        }
        playPending_ = true;
    }
    void Stop() override { Command("Stop"); }
    void Pause() override { Command("Pause"); }
    void SeekToStart() override {
        Command("SeekToStart");
        position_ = 0;
    }

    void Seek(std::uint64_t milliseconds) override {
        Log("Seek " + std::to_string(milliseconds));
        RequireOpen();
        const std::uint64_t length =
            static_cast<std::uint64_t>(Smpte24Microseconds(length_) / 1000);
        position_ = PackTime(std::min(milliseconds, length), TimeFormat::Smpte24);
    }

    PackedTime Length() override {
        Log("Length");
        RequireOpen();
        return length_;
    }
    PackedTime Position() override {
        Log("Position");
        return open_ ? position_ : 0;
    }
    void SetVolume(double volume) override { volume_ = std::clamp(volume, 0.0, 1.0); }
    double Volume() const override { return volume_; }

    // The play in progress ends with a notice of this kind; Successful means it reached the end.
    void EndPlay(NoticeKind kind = NoticeKind::Successful) {
        if (kind == NoticeKind::Successful) {
            position_ = length_;
        }
        if (std::exchange(playPending_, false)) {
            Post(kind);
        }
    }
    void SetPosition(PackedTime position) { position_ = position; }
    void SetLength(const std::string& path, PackedTime length) { lengths_[path] = length; }
    void MakeUnopenable(const std::string& path) { unopenable_.insert(path); }
    // Holds back the notices of notified Stop, Pause and SeekToStart until ReleaseHeldNotices,
    // as a device whose stop completes on another thread may deliver them late.
    void HoldCommandNotices() { holdCommandNotices_ = true; }
    void ReleaseHeldNotices() {
        for (const NoticeKind kind : std::exchange(held_, {})) {
            Post(kind);
        }
    }

    bool PlayPending() const { return playPending_; }
    // The commands since the last call, e.g. "SetNotify 1", "Stop", "Open".
    std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

    static constexpr const char* kOpenFailure = "ファイルを開けません";
    static constexpr PackedTime kDefaultLength = PackSmpte24(0, 3, 25, 0);

private:
    void Log(std::string entry) { log_.push_back(std::move(entry)); }
    void RequireOpen() const {
        if (!open_) {
            throw EMCIDeviceError(kNoDeviceMessage);
        }
    }
    void Post(NoticeKind kind) {
        poster_.Post([this, kind] {
            if (OnNotify) {
                OnNotify(kind);
            }
        });
    }
    void Supersede() {
        if (std::exchange(playPending_, false)) {
            Post(NoticeKind::Superseded);
        }
    }
    void Command(const std::string& name) {
        Log(name);
        RequireOpen();
        const bool notified = std::exchange(notify_, false);
        Supersede();
        if (!notified) {
            return;
        }
        if (holdCommandNotices_) {
            held_.push_back(NoticeKind::Successful);
        } else {
            Post(NoticeKind::Successful);
        }
    }
    void CloseQuietly(NoticeKind noticeForPlay) {
        if (!open_) {
            return;
        }
        if (std::exchange(playPending_, false)) {
            Post(noticeForPlay);
        }
        open_ = false;
    }

    NoticePoster& poster_;
    std::string fileName_;
    bool open_ = false;
    bool notify_ = false;
    bool playPending_ = false;
    PackedTime position_ = 0;
    PackedTime length_ = 0;
    double volume_ = 1.0;
    std::map<std::string, PackedTime> lengths_;
    std::set<std::string> unopenable_;
    bool holdCommandNotices_ = false;
    std::vector<NoticeKind> held_;
    std::vector<std::string> log_;
};

} // namespace velmo::scripted
