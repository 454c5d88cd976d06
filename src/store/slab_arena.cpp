// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "slab_arena.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <utility>

namespace velmo {

namespace {

char* MapChunk(std::size_t size) {
    void* chunk = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunk == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return static_cast<char*>(chunk);
}

} // namespace

void* SlabArena::Take(std::size_t size) {
    size = (size + alignof(void*) - 1) & ~(alignof(void*) - 1);
    if (current_.base == nullptr || size > current_.size - used_) {
        beyondFirst_ = current_.base != nullptr;
        current_ = NextChunk(size);
        used_ = 0;
    }
    void* block = current_.base + used_;
    used_ += size;
    // A process that fills half of its first chunk will most likely go on: from then on the next
    // chunk is always ready before it is needed.
    if (ahead_.base == nullptr && (beyondFirst_ || used_ * 2 >= current_.size)) {
        ahead_ = NextChunk(0);
        FaultInAhead(ahead_);
    }
    return block;
}

SlabArena::Chunk SlabArena::NextChunk(std::size_t atLeast) {
    if (ahead_.base != nullptr && ahead_.size >= atLeast) {
        return std::exchange(ahead_, Chunk{});
    }
    const std::size_t size = std::max(nextSize_, (atLeast + kMiB - 1) / kMiB * kMiB);
    nextSize_ = std::min(nextSize_ * 2, kLargestChunk);
    return {MapChunk(size), size};
}

void SlabArena::FaultInAhead(const Chunk& chunk) {
#ifdef MADV_POPULATE_WRITE
    pending_.store(reinterpret_cast<std::uintptr_t>(chunk.base) | (chunk.size / kMiB),
                   std::memory_order_release);
    pending_.notify_one();
    if (helperStarted_) {
        return;
    }
    helperStarted_ = true;
    try {
        // Never joined: it waits for work for as long as the process lives. A request it has
        // not taken when the next one comes is dropped, which only leaves those pages to fault
        // in when they are used.
        std::thread([this] {
            for (;;) {
                pending_.wait(0, std::memory_order_acquire);
                const std::uintptr_t request = pending_.exchange(0, std::memory_order_acquire);
                const std::uintptr_t pageMask = 4095;
                ::madvise(reinterpret_cast<void*>(request & ~pageMask), (request & pageMask) * kMiB,
                          MADV_POPULATE_WRITE);
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the pages fault in as they are used.
    }
#else
    static_cast<void>(chunk);
#endif
}

} // namespace velmo
