// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_port_name.h"

#include "playback/playback_messages.h"

namespace velmo {

std::string MidiPortName::Text() const {
    return (system == System::Jack ? "jack:" : "alsa:") + client + ":" + port;
}

std::optional<MidiPortName> ParseMidiPortName(std::string_view text) {
    MidiPortName name;
    if (text.starts_with("jack:")) {
        name.system = MidiPortName::System::Jack;
    } else if (text.starts_with("alsa:")) {
        name.system = MidiPortName::System::Alsa;
    } else {
        return std::nullopt;
    }
    text.remove_prefix(5);
    // A JACK client's name holds no colon, while an ALSA client's may ("Midi Through" does not,
    // some USB devices do); an ALSA port is named last.
    const std::size_t colon =
        name.system == MidiPortName::System::Jack ? text.find(':') : text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
        return std::nullopt;
    }
    name.client = text.substr(0, colon);
    name.port = text.substr(colon + 1);
    return name;
}

std::string MidiPortUnreachable(std::string_view port, std::string_view reason) {
    return std::string(kMidiPortUnreachableStart)
        .append(port)
        .append(kMidiPortUnreachableEnd)
        .append(reason);
}

} // namespace velmo
