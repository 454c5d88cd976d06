// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_prop.h"
#include "playback/album_node_selection.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmo {

// What the play logic reaches in the main window: the two views' selections, the record store,
// the status bar, the message box and the event loop. The window implements it; tests script it.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;

    // The data value (record ID) of the record list's selected entry, nothing without one.
    virtual std::optional<std::int32_t> SelectedRecordId() = 0;
    // The album tree's selected node, nothing without one.
    virtual std::optional<AlbumNodeSelection> SelectedAlbumNode() = 0;

    // Fills value from the record with that ID and sets value.ID to -1; an unknown ID leaves
    // value untouched.
    virtual void ReadMidiData(std::int32_t id, TMidiProp& value) = 0;

    // Status bar panels 0 (elapsed time), 1 (length) and 2 (title).
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;
    // The plain message box with one OK button.
    virtual void ShowMessage(const std::string& text) = 0;

    // Processes the events pending at this moment and returns; other handlers, this object's
    // included, may run inside.
    virtual void ProcessEvents() = 0;
    // Processes events, blocking until at least one has been handled.
    virtual void WaitForEvents() = 0;
};

} // namespace velmo
