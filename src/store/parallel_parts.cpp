// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "parallel_parts.h"

#include <algorithm>
#include <exception>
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
    if (::sched_getaffinity(0, sizeof usable, &usable) == 0) {
        return std::max(1, CPU_COUNT(&usable));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

int PartCount(int count, int perPart) {
    return std::clamp(count / std::max(1, perPart), 1, std::min(UsableProcessors(), 8));
}

void RunInParts(int count, int parts,
                const std::function<void(int part, int first, int last)>& work) {
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    auto runPart = [&](int part) {
        const int first = static_cast<int>(static_cast<long long>(count) * part / parts);
        const int last = static_cast<int>(static_cast<long long>(count) * (part + 1) / parts);
        try {
            work(part, first, last);
        } catch (...) {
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
    for (std::thread& worker : workers) {
        worker.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace velmo
