// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmo {

// Where the reader takes the bytes of a stream that is not held in memory whole, such as a file,
// a piece at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Fills up to size bytes at into and answers how many, 0 at the end. EReadError when reading
    // fails.
    virtual std::size_t Read(std::uint8_t* into, std::size_t size) = 0;
    // The most bytes still to come, so that a length running past the end is refused before
    // room is made for it.
    virtual std::uint64_t Remaining() const = 0;
};

} // namespace velmo
