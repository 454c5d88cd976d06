// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace velmo {

// A MIDI file that cannot be played; what() is one of the texts of playback_messages.h.
class SmfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velmo
