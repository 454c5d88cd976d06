// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace velmo {

// A MIDI file that cannot be played; what() is one of the texts of playback_messages.h, Detail()
// what is wrong and where (for a damaged file), or nothing, SystemError() the system's error
// number when the file could not be opened or read (0 when it is no regular file).
class SmfError : public std::runtime_error {
public:
    explicit SmfError(const char* message, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)) {}
    SmfError(const char* message, int systemError)
        : std::runtime_error(message), systemError_(systemError) {}

    const std::string& Detail() const { return detail_; }
    int SystemError() const { return systemError_; }

private:
    std::string detail_;
    int systemError_ = 0;
};

} // namespace velmo
