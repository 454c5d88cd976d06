// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// A MIDI port as the user names it: jack:CLIENT:PORT or alsa:CLIENT:PORT, the ALSA client by
// name or number and its port by number or name.
struct MidiPortName {
    enum class System { Jack, Alsa };
    System system = System::Jack;
    std::string client;
    std::string port;

    std::string Text() const;
};

// nullopt when the text has neither form or leaves the client or the port empty.
std::optional<MidiPortName> ParseMidiPortName(std::string_view text);

// The message for a port that cannot be reached: its name, then why.
std::string MidiPortUnreachable(std::string_view port, std::string_view reason);

} // namespace velmo
