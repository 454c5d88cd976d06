// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/removal_on_interrupt.h"

#include <climits>
#include <cstring>
#include <unistd.h>

namespace velmo {

namespace {

// Set before the handlers are installed; the handler only reads it.
char removedPath[PATH_MAX];

void RemoveAndEnd(int signal) {
    ::unlink(removedPath);
    RaiseWithDefaultAction(signal);
}

} // namespace

RemovalOnInterrupt::RemovalOnInterrupt(const std::filesystem::path& path) {
    const std::string absolute = std::filesystem::absolute(path).string();
    if (absolute.size() >= sizeof removedPath) {
        return; // the handler cannot hold it; the file is left like any other output
    }
    std::memcpy(removedPath, absolute.c_str(), absolute.size() + 1);
    handler_.emplace(&RemoveAndEnd);
}

RemovalOnInterrupt::~RemovalOnInterrupt() {
    handler_.reset();
    removedPath[0] = '\0';
}

} // namespace velmo
