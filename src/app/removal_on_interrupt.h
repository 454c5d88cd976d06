// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ending_signals.h"

#include <filesystem>
#include <optional>

namespace velmo {

// While it lives, an ending signal (SIGINT, SIGTERM, SIGHUP) removes the file at path before the
// process ends as the signal would end it, so that a half-written output does not stay behind.
// One at a time.
class RemovalOnInterrupt {
public:
    explicit RemovalOnInterrupt(const std::filesystem::path& path);
    ~RemovalOnInterrupt();
    RemovalOnInterrupt(const RemovalOnInterrupt&) = delete;
    RemovalOnInterrupt& operator=(const RemovalOnInterrupt&) = delete;

private:
    std::optional<EndingSignalHandler> handler_;
};

} // namespace velmo
