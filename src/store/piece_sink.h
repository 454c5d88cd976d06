// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace velmo {

// Where a stream written in pieces goes, one piece after the other, in order: a buffer, a file
// written as the pieces come (so that a large stream is never held whole), or a thread that
// writes them.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    // Takes the bytes of piece and leaves it empty; its storage may stay, to be filled again.
    virtual void Take(std::vector<std::uint8_t>& piece) = 0;
};

} // namespace velmo
