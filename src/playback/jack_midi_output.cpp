// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/jack_midi_output.h"

#include "playback/media_device.h"
#include "playback/midi_port_name.h"
#include "playback/playback_messages.h"
#include "playback/sound_library_logs.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <jack/midiport.h>
#include <memory>
#include <mutex>
#include <thread>

namespace velmo {

namespace {

constexpr const char* kClientName = "velmo";

void JackLog(const char* message) {
    if (SoundLibraryDebugOutput()) {
        std::fprintf(stderr, "jack: %s\n", message);
    }
}

// libjack prints every failed connection to a server itself.
void RouteJackLogs() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        jack_set_error_function(&JackLog);
        jack_set_info_function(&JackLog);
    });
}

// How long a server has to take a client in.
constexpr auto kServerAnswerWait = std::chrono::seconds(2);

struct OpenedClient {
    jack_client_t* client;
    bool serverAnswered;
};

OpenedClient OpenJackClient() {
    RouteJackLogs();
    // libjack writes to the server's socket: a server that goes away would end the program
    // with SIGPIPE instead of failing the write.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    if (::sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL) {
        ::sigaction(SIGPIPE, &ignore, nullptr);
    }
    // A server that does not answer (stopped, stuck) keeps jack_client_open waiting for
    // good: it runs on a thread of its own, given up after a while, which closes the client
    // should it come after all.
    struct Opening {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        jack_client_t* client = nullptr;
    };
    const auto opening = std::make_shared<Opening>();
    std::thread([opening] {
        jack_status_t status{};
        jack_client_t* const client = jack_client_open(kClientName, JackNoStartServer, &status);
        std::lock_guard lock(opening->mutex);
        if (opening->abandoned) {
            if (client != nullptr) {
                jack_client_close(client);
            }
            return;
        }
        opening->client = client;
        opening->finished = true;
        opening->done.notify_all();
    }).detach();
    std::unique_lock lock(opening->mutex);
    if (!opening->done.wait_for(lock, kServerAnswerWait, [&] { return opening->finished; })) {
        opening->abandoned = true;
        return {nullptr, false};
    }
    return {opening->client, true};
}

} // namespace

JackMidiOutput::JackMidiOutput(MidiPortCycles& cycles, std::string port, std::string shownName)
    : cycles_(cycles), destination_(std::move(port)), shownName_(std::move(shownName)) {}

JackMidiOutput::~JackMidiOutput() {
    CloseClient();
}

void JackMidiOutput::Unreachable(const char* reason) const {
    throw EMCIDeviceError(MidiPortUnreachable(shownName_, reason));
}

void JackMidiOutput::CloseClient() {
    if (client_ != nullptr) {
        if (!shutDown_) {
            jack_deactivate(client_);
        }
        jack_client_close(client_);
        client_ = nullptr;
        port_ = nullptr;
    }
}

void JackMidiOutput::OpenClient() {
    CloseClient();
    shutDown_ = false;
    const OpenedClient opened = OpenJackClient();
    client_ = opened.client;
    if (client_ == nullptr) {
        Unreachable(opened.serverAnswered ? kJackServerMissingMessage : kJackServerSilentMessage);
    }
    port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (port_ == nullptr || jack_set_process_callback(client_, &Process, this) != 0) {
        CloseClient();
        Unreachable(kMidiPortRefusedMessage);
    }
    jack_on_shutdown(client_, &ShutDown, this);
    rate_ = jack_get_sample_rate(client_);
    if (jack_activate(client_) != 0) {
        CloseClient();
        Unreachable(kJackServerMissingMessage);
    }
}

void JackMidiOutput::Connect() {
    if (client_ == nullptr || shutDown_) {
        OpenClient();
    }
    jack_port_t* const destination = jack_port_by_name(client_, destination_.c_str());
    if (destination == nullptr || (jack_port_flags(destination) & JackPortIsInput) == 0) {
        Unreachable(kMidiPortMissingMessage);
    }
    if (jack_port_connected_to(port_, destination_.c_str()) != 0) {
        return;
    }
    if (jack_connect(client_, jack_port_name(port_), destination_.c_str()) != 0) {
        Unreachable(kMidiPortRefusedMessage);
    }
}

int JackMidiOutput::Process(jack_nframes_t frames, void* data) {
    auto* output = static_cast<JackMidiOutput*>(data);
    void* const buffer = jack_port_get_buffer(output->port_, frames);
    jack_midi_clear_buffer(buffer);
    // A message larger than an empty period holds can never be sent through JACK: it is passed
    // over instead of holding back everything after it.
    const std::size_t room = jack_midi_max_event_size(buffer);
    output->cycles_.RunCycle(
        frames, [buffer, room](std::uint32_t offset, std::span<const std::uint8_t> bytes) {
            return bytes.size() > room ||
                   jack_midi_event_write(buffer, offset, bytes.data(), bytes.size()) == 0;
        });
    return 0;
}

void JackMidiOutput::ShutDown(void* data) {
    static_cast<JackMidiOutput*>(data)->shutDown_ = true;
}

std::vector<std::string> JackMidiInputs() {
    std::vector<std::string> names;
    jack_client_t* const client = OpenJackClient().client;
    if (client == nullptr) {
        return names;
    }
    if (const char** ports =
            jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
        for (const char** port = ports; *port != nullptr; ++port) {
            names.emplace_back(*port);
        }
        jack_free(ports);
    }
    jack_client_close(client);
    return names;
}

} // namespace velmo
