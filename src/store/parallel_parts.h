// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velmo {

// Large read-only passes over the library (collation keys, record lookups, the writing of a
// save) wait mostly for memory, so they are split into parts that run side by side.

// How many parts count items make with at least perPart items in each: 1 to most, never more
// than the processors this process may use.
int PartCount(int count, int perPart, int most = 8);

// Runs work(part, first, last) for each of parts equal slices of [0, count): part 0 on the
// calling thread, the others on threads of their own, or here as well when no thread can be
// started. Returns once every part is done; the first part that raised raises again here.
void RunInParts(int count, int parts,
                const std::function<void(int part, int first, int last)>& work);

// Runs produce(chunk, bytes) for each chunk from 0 to count - 1 on up to `workers` threads of
// their own, each into one of the buffers, which are filled again once taken, and
// consume(bytes) on the calling thread for each chunk in order as soon as it is done: no more
// chunks are held at once than there are buffers, however many there are. produce starts from
// an empty buffer (its storage kept, also from one call to the next); consume must leave it
// empty. The first failure of either stops the rest and raises again here.
void RunOrderedChunks(
    int count, int workers, std::vector<std::vector<std::uint8_t>>& buffers,
    const std::function<void(int chunk, std::vector<std::uint8_t>& bytes)>& produce,
    const std::function<void(std::vector<std::uint8_t>& bytes)>& consume);

} // namespace velmo
