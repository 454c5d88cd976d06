// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace velmo {

// The memory the object pool cuts its slabs from: chunks mapped from the system, growing with
// use. Once a process has used half of its first chunk, the next one is mapped ahead of need and
// a helper thread has the kernel fault in its pages while the current one fills, so that the
// cost of fresh memory (a fault per page, much of the time it takes to read a large library)
// runs beside the work instead of inside it. Chunks are never given back; like the pool, the
// arena is used from one thread only.
class SlabArena {
public:
    // size bytes, aligned for objects of up to pointer alignment; std::bad_alloc when the
    // system has no memory to map.
    void* Take(std::size_t size);
    // What Take can still give without mapping another chunk.
    std::size_t Left() const { return current_.size - used_; }

private:
    struct Chunk {
        char* base = nullptr;
        std::size_t size = 0;
    };

    Chunk NextChunk(std::size_t atLeast);
    void FaultInAhead(const Chunk& chunk);

    Chunk current_;
    std::size_t used_ = 0;
    Chunk ahead_;
    std::size_t nextSize_ = kFirstChunk;
    bool beyondFirst_ = false;
    bool helperStarted_ = false;
    // The chunk the helper is to fault in next, as its page-aligned address with its size in
    // MiB in the low bits, so that one atomic word carries both; 0 when there is none.
    std::atomic<std::uintptr_t> pending_{0};

    static constexpr std::size_t kMiB = std::size_t{1} << 20;
    static constexpr std::size_t kFirstChunk = kMiB;
    static constexpr std::size_t kLargestChunk = 4 * kMiB;
};

} // namespace velmo
