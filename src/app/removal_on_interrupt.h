// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <filesystem>

namespace velmo {

// While it lives, an interrupt (SIGINT, SIGTERM, SIGHUP) removes the file at path before the
// process ends as the signal would end it, so that a half-written output does not stay behind.
// One at a time.
class RemovalOnInterrupt {
public:
    explicit RemovalOnInterrupt(const std::filesystem::path& path);
    ~RemovalOnInterrupt();
    RemovalOnInterrupt(const RemovalOnInterrupt&) = delete;
    RemovalOnInterrupt& operator=(const RemovalOnInterrupt&) = delete;

private:
    struct sigaction previous_[3]{};
};

} // namespace velmo
