// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace velmo {

// A MIDI file that cannot be played; what() is one of the texts of playback_messages.h, Detail()
// what is wrong and where (for a damaged file), or nothing.
class SmfError : public std::runtime_error {
public:
    explicit SmfError(const char* message, std::string detail = {})
        : std::runtime_error(message), detail_(std::move(detail)) {}

    const std::string& Detail() const { return detail_; }

private:
    std::string detail_;
};

} // namespace velmo
