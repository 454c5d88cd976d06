// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace velmo::test {

// Lowers the limit on the size of files this process writes while it lives: a write past it
// fails as on a full disk, the signal it would raise ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
        : handler_(std::signal(SIGXFSZ, SIG_IGN)), saved_(::getrlimit(RLIMIT_FSIZE, &limit_) == 0) {
        struct rlimit lowered = limit_;
        lowered.rlim_cur = bytes;
        lowered_ = saved_ && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        if (saved_) {
            ::setrlimit(RLIMIT_FSIZE, &limit_);
        }
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool Lowered() const { return lowered_; }

private:
    void (*handler_)(int);
    struct rlimit limit_ {};
    bool saved_;
    bool lowered_ = false;
};

} // namespace velmo::test
