// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_port_outputs.h"

#include "playback/alsa_midi_output.h"
#include "playback/jack_midi_output.h"
#include "playback/media_device.h"
#include "playback/midi_port_name.h"
#include "playback/playback_messages.h"

namespace velmo {

namespace {

// Turns a port's name into a factory of outputs and lists the ports in the same form. The name is
// parsed once, when the factory is made. One that does not parse still gives an output, whose
// Connect raises the error, so a bad name is reported when the port is reached.
class MisnamedPortOutput final : public MidiPortOutput {
public:
    explicit MisnamedPortOutput(std::string name) : name_(std::move(name)) {}
    void Connect() override {
        throw EMCIDeviceError(MidiPortUnreachable(name_, kMidiPortFormMessage));
    }
    std::uint32_t Rate() const override { return 1; }
    void Wake() override {}

private:
    std::string name_;
};

} // namespace

MidiPortOutputFactory MidiPortOutputFor(const std::string& port) {
    const std::optional<MidiPortName> name = ParseMidiPortName(port);
    // Captured by value, since the factory may be called after the caller's string is gone.
    return [name, port](MidiPortCycles& cycles) -> std::unique_ptr<MidiPortOutput> {
        if (!name) {
            return std::make_unique<MisnamedPortOutput>(port);
        }
        if (name->system == MidiPortName::System::Jack) {
            // JACK's client and port are joined again: jack:synth:in connects to synth:in, and the
            // whole text goes along as well.
            return std::make_unique<JackMidiOutput>(cycles, name->client + ":" + name->port, port);
        }
        return std::make_unique<AlsaMidiOutput>(cycles, name->client, name->port, port);
    };
}

std::vector<std::string> ListMidiPorts() {
    std::vector<std::string> ports;
    for (const std::string& port : JackMidiInputs()) {
        ports.push_back("jack:" + port);
    }
    for (const std::string& port : AlsaMidiInputs()) {
        ports.push_back("alsa:" + port);
    }
    return ports;
}

} // namespace velmo
