// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/function_ref.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace velmo {

// Walks the one track of a play made by ReadSmf (SmfFile::playable). The reader wrote it, so
// every event has its status byte and it holds only channel messages, system exclusive blocks
// and meta events, ending with an End of Track.
class PlayableCursor {
public:
    struct Event {
        std::span<const std::uint8_t> bytes; // the whole event, status byte first
        // After the status byte; for a meta event or a system exclusive block, after its type
        // and length too.
        std::span<const std::uint8_t> data;
    };

    explicit PlayableCursor(std::span<const std::uint8_t> playable);

    std::uint16_t TicksPerQuarter() const;
    std::uint64_t Tick() const { return tick_; }

    // The next event, or nothing at the End of Track (whose tick Tick() then gives).
    std::optional<Event> Next();

private:
    std::uint32_t Number();

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::uint64_t tick_ = 0;
};

// Calls visit with each event of a play, in order: its tick and its bytes, status byte first.
// The End of Track is not handed on.
void ForEachPlayableEvent(std::span<const std::uint8_t> playable,
                          FunctionRef<void(std::uint64_t, std::span<const std::uint8_t>)> visit);

} // namespace velmo
