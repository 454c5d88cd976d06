// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "parallel_parts.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace velmo {

namespace {

// The processors this process may run on, which a container or taskset may keep below the
// machine's count.
int UsableProcessors() {
    cpu_set_t usable;
    // The mask asked for is the calling thread's; the call can fail, for one when the kernel's
    // mask is larger than cpu_set_t.
    if (::sched_getaffinity(0, sizeof usable, &usable) == 0) {
        return std::max(1, CPU_COUNT(&usable));
    }
    // hardware_concurrency may answer 0 when it cannot tell. PartCount needs at least 1 here, as
    // std::clamp must not get an upper bound below its lower one.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

// The division rounds down, so that no part falls below perPart unless there is just one: 1000
// items at 300 each make 3 parts, or 2 where only two processors are usable. most must be at least
// 1.
int PartCount(int count, int perPart, int most) {
    return std::clamp(count / std::max(1, perPart), 1, std::min(UsableProcessors(), most));
}

void RunInParts(int count, int parts,
                const std::function<void(int part, int first, int last)>& work) {
    // One slot per part, so the threads store their failures without a lock.
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    auto runPart = [&](int part) {
        // Each slice ends where the next begins, and the rounding spreads the remainder: 10 items
        // in 3 parts give [0, 3), [3, 6) and [6, 10). The product is taken in 64 bits because
        // count * part can exceed an int.
        const int first = static_cast<int>(static_cast<long long>(count) * part / parts);
        const int last = static_cast<int>(static_cast<long long>(count) * (part + 1) / parts);
        try {
            work(part, first, last);
        } catch (...) {
            // An exception that left a thread's function would end the process, so it is kept
            // until the threads are joined.
            failures[static_cast<std::size_t>(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (int part = 1; part < parts; ++part) {
        try {
            workers.emplace_back(runPart, part);
        } catch (const std::system_error&) {
            runPart(part); // no thread to be had: this part runs here
        }
    }
    runPart(0);
    // Joined before anything is raised: the threads use this call's locals, and destroying a
    // joinable std::thread terminates the process.
    for (std::thread& worker : workers) {
        worker.join();
    }
    // The lowest part number wins, not the failure that came first in time.
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void RunOrderedChunks(
    int count, int workers, std::vector<std::vector<std::uint8_t>>& buffers,
    const std::function<void(int chunk, std::vector<std::uint8_t>& bytes)>& produce,
    const std::function<void(std::vector<std::uint8_t>& bytes)>& consume) {
    // Chunk c uses buffer c % window, so with 3 buffers chunk 5 waits until chunk 2 is consumed.
    // buffers must not be empty.
    const int window = static_cast<int>(buffers.size());
    // Read and written under the mutex only: vector<bool> packs its flags, so even different slots
    // may share a byte.
    std::vector<bool> ready(buffers.size());
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;     // the first chunk no worker has taken
    int consumed = 0; // the chunks consumed, in order
    bool stop = false;
    std::exception_ptr failure;
    // Called from catch blocks only, since it keeps the exception being handled; later failures
    // are dropped.
    auto fail = [&] {
        std::lock_guard lock(mutex);
        if (!failure) {
            failure = std::current_exception();
        }
        stop = true;
        changed.notify_all();
    };
    auto work = [&] {
        for (;;) {
            int chunk = 0;
            {
                std::unique_lock lock(mutex);
                // A chunk's buffer is free once the chunk a window before it was consumed.
                changed.wait(lock,
                             [&] { return stop || next >= count || next < consumed + window; });
                if (stop || next >= count) {
                    return;
                }
                chunk = next++;
            }
            const auto slot = static_cast<std::size_t>(chunk % window);
            try {
                // Runs without the lock, so chunks are produced side by side; the window keeps
                // every other chunk out of this buffer meanwhile.
                produce(chunk, buffers[slot]);
            } catch (...) {
                fail();
                return;
            }
            std::lock_guard lock(mutex);
            ready[slot] = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // as many as could be had
        }
    }
    // With no thread at all, one buffer does for every chunk, and an exception goes straight to
    // the caller.
    if (threads.empty()) {
        for (int chunk = 0; chunk < count; ++chunk) {
            produce(chunk, buffers.front());
            consume(buffers.front());
        }
        return;
    }
    for (int chunk = 0; chunk < count; ++chunk) {
        const auto slot = static_cast<std::size_t>(chunk % window);
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ready[slot] || stop; });
            // A failure wins over a chunk that is ready: nothing more is consumed after it.
            if (stop) {
                break;
            }
        }
        try {
            consume(buffers[slot]);
        } catch (...) {
            fail();
            break;
        }
        std::lock_guard lock(mutex);
        // Cleared under the same lock that moves consumed on. Otherwise the flag left by this
        // chunk could pass for that of the chunk a window later.
        ready[slot] = false;
        consumed = chunk + 1;
        changed.notify_all();
    }
    // The workers do end: either next has reached count or stop is set, and both wake their wait.
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace velmo
