// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"
#include "playback/playback_host.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo::scripted {

// The window as the play logic sees it, with an event queue of its own: device notices and the
// user's clicks are posted to it and run when the play logic processes events. Errors that escape
// a posted event are collected as the window would show them.
class ScriptedPlaybackHost : public PlaybackHost, public NoticePoster {
public:
    std::optional<std::int32_t> selectedRecord;
    std::optional<AlbumNodeSelection> selectedNode;
    std::map<std::int32_t, TMidiProp> records;
    std::array<std::string, 3> panels;
    std::vector<std::string> messages;
    std::vector<std::string> shownErrors;

    std::optional<std::int32_t> SelectedRecordId() override { return selectedRecord; }
    std::optional<AlbumNodeSelection> SelectedAlbumNode() override { return selectedNode; }

    void ReadMidiData(std::int32_t id, TMidiProp& value) override {
        const auto record = records.find(id);
        if (record != records.end()) {
            value = record->second;
            value.ID = -1;
        }
    }

    void SetStatusPanel(int panel, const std::string& text) override {
        panels.at(static_cast<std::size_t>(panel)) = text;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    void ProcessEvents() override {
        for (std::size_t pending = events_.size(); pending > 0 && !events_.empty(); --pending) {
            auto event = std::move(events_.front());
            events_.pop_front();
            try {
                event();
            } catch (const EMCIDeviceError& error) {
                shownErrors.push_back(error.what());
            }
        }
    }
    void WaitForEvents() override {
        if (events_.empty()) {
            throw std::logic_error("waiting for an event that will never come");
        }
        ProcessEvents();
    }

    void Post(std::function<void()> task) override { events_.push_back(std::move(task)); }

    // Runs every event, also those that events post, as the window's idle loop would.
    void Settle() {
        for (int round = 0; round < 100 && !events_.empty(); ++round) {
            ProcessEvents();
        }
        if (!events_.empty()) {
            throw std::logic_error("events keep coming: a chain of plays");
        }
    }

private:
    std::deque<std::function<void()>> events_;
};

} // namespace velmo::scripted
