// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/alsa_midi_output.h"

#include "playback/media_device.h"
#include "playback/midi_port_name.h"
#include "playback/playback_messages.h"
#include "playback/sound_library_logs.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>

namespace velmo {

namespace {

// The cycles run this far ahead of the queue: enough for a thread woken late, little enough
// for a stop to be heard at once.
constexpr std::uint64_t kLeadMicroseconds = 10'000;
// The stretch of queue time one call of RunCycle covers, and so how far Feed moves on afterwards.
// Being half the lead, it leaves about one further cycle in hand while the thread sleeps.
constexpr std::uint32_t kCycleMicroseconds = 5'000;
// Room in the client's buffer for a long system exclusive message (a sample dump's block).
constexpr std::size_t kOutputBufferBytes = 256 * 1024;
// Both bits are needed: the first lets events be written to the port, the second lets another
// client subscribe to it, which Connect does. TakesInput therefore compares with the whole mask
// instead of testing for a nonzero result.
constexpr unsigned kTakesInput = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// Non-blocking mode matters to Send: a full sequencer answers -EAGAIN there instead of holding up
// the feeder thread. The caller owns the handle and closes it; nullptr means there is no sequencer
// to open.
snd_seq_t* OpenAlsaSequencer() {
    RouteSoundLibraryLogs(); // ALSA prints a missing /dev/snd/seq itself
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
        return nullptr;
    }
    snd_seq_set_client_name(sequencer, "velmo");
    return sequencer;
}

// The whole text must be a number: "128" gives 128, while "128a" and an empty text give nothing,
// and Connect then compares them as names.
std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Calls each(client, port) for every port of every client; stops when it answers true.
template <class Each> void ForEachPort(snd_seq_t* sequencer, Each each) {
    // Both records live on this function's stack and are overwritten by the next query, so the
    // callback has to copy a name or number it wants to keep.
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The queries look for the next number after the one in the record, so -1 makes them begin at
    // 0. The port record needs this again for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(sequencer, client) >= 0) {
        snd_seq_port_info_set_client(port, snd_seq_client_info_get_client(client));
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(sequencer, port) >= 0) {
            if (each(client, port)) {
                return;
            }
        }
    }
}

// A port marked NO_EXPORT is refused even when it has both write bits, since it asks not to be
// wired up by other clients.
bool TakesInput(const snd_seq_port_info_t* port) {
    return (snd_seq_port_info_get_capability(port) & kTakesInput) == kTakesInput &&
           (snd_seq_port_info_get_capability(port) & SND_SEQ_PORT_CAP_NO_EXPORT) == 0;
}

} // namespace

AlsaMidiOutput::AlsaMidiOutput(MidiPortCycles& cycles, std::string client, std::string port,
                               std::string shownName)
    : cycles_(cycles), client_(std::move(client)), port_(std::move(port)),
      shownName_(std::move(shownName)) {}

// The order matters: the feeder uses the sequencer and the encoder without a lock, so it is joined
// before either is touched here. Only then can the queue run dry, as nothing adds to it any more.
AlsaMidiOutput::~AlsaMidiOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    woken_.notify_all();
    if (feeder_.joinable()) {
        feeder_.join();
    }
    if (sequencer_ != nullptr) {
        // The queue goes with the client: what it still holds (the release of the notes at a
        // stop) is let out first, for a little while at most.
        snd_seq_queue_status_t* status = nullptr;
        snd_seq_queue_status_alloca(&status);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (snd_seq_get_queue_status(sequencer_, queue_, status) >= 0 &&
               snd_seq_queue_status_get_events(status) > 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (encoder_ != nullptr) {
        snd_midi_event_free(encoder_);
    }
    if (sequencer_ != nullptr) {
        snd_seq_close(sequencer_);
    }
}

void AlsaMidiOutput::Unreachable(const char* reason) const {
    throw EMCIDeviceError(MidiPortUnreachable(shownName_, reason));
}

// Leaves either a running queue with its feeder thread or, after a throw, a null sequencer_, so
// that the destructor has nothing to close and a later Connect starts afresh.
void AlsaMidiOutput::OpenSequencer() {
    sequencer_ = OpenAlsaSequencer();
    if (sequencer_ == nullptr) {
        Unreachable(kAlsaSequencerMissingMessage);
    }
    ownPort_ = snd_seq_create_simple_port(
        sequencer_, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    queue_ = snd_seq_alloc_named_queue(sequencer_, "velmo");
    // The encoder's 16 bytes are enough for short messages; Send passes system exclusive ones
    // around it.
    if (ownPort_ < 0 || queue_ < 0 || snd_midi_event_new(16, &encoder_) < 0) {
        snd_seq_close(sequencer_);
        sequencer_ = nullptr;
        Unreachable(kAlsaSequencerMissingMessage);
    }
    snd_seq_set_output_buffer_size(sequencer_, kOutputBufferBytes);
    snd_seq_start_queue(sequencer_, queue_, nullptr);
    // Starting the queue is itself an event in the output buffer, so the queue's clock does not
    // run until this sends it off.
    snd_seq_drain_output(sequencer_);
    // Started last, because Feed reads the handle, port, queue and encoder set above without
    // taking the mutex.
    feeder_ = std::thread(&AlsaMidiOutput::Feed, this);
}

// May be called again after a failure to find or join the port: the sequencer stays open and just
// the search and the subscription are repeated.
void AlsaMidiOutput::Connect() {
    if (sequencer_ == nullptr) {
        OpenSequencer();
    }
    std::optional<int> client = Number(client_);
    std::optional<int> port = Number(port_);
    bool found = false;
    ForEachPort(sequencer_, [&](snd_seq_client_info_t* clientInfo, snd_seq_port_info_t* portInfo) {
        const int clientNumber = snd_seq_client_info_get_client(clientInfo);
        // A text that reads as a number is compared with the client's number and not with its
        // name. The optionals are filled in only on a full match, so with two clients of one name
        // the second is still tried when the first lacks the port.
        if (client ? *client != clientNumber
                   : client_ != snd_seq_client_info_get_name(clientInfo)) {
            return false;
        }
        const int portNumber = snd_seq_port_info_get_port(portInfo);
        if (port ? *port != portNumber : port_ != snd_seq_port_info_get_name(portInfo)) {
            return false;
        }
        // The first match ends the search even if it takes no input; it is then reported as
        // missing.
        found = TakesInput(portInfo);
        client = clientNumber;
        port = portNumber;
        return true;
    });
    if (!found) {
        Unreachable(kMidiPortMissingMessage);
    }
    const int connected = snd_seq_connect_to(sequencer_, ownPort_, *client, *port);
    if (connected < 0 && connected != -EBUSY) { // EBUSY: connected already
        Unreachable(kMidiPortRefusedMessage);
    }
}

// The flag is set under the mutex so that a call arriving between Feed's look at Busy and its wait
// is not lost: the wait's condition finds the flag already set.
void AlsaMidiOutput::Wake() {
    {
        std::lock_guard lock(mutex_);
        wake_ = true;
    }
    woken_.notify_all();
}

std::uint64_t AlsaMidiOutput::QueueMicroseconds() {
    snd_seq_queue_status_t* status = nullptr;
    snd_seq_queue_status_alloca(&status);
    if (snd_seq_get_queue_status(sequencer_, queue_, status) < 0) {
        return 0;
    }
    const snd_seq_real_time_t* time = snd_seq_queue_status_get_real_time(status);
    // Widened to 64 bits before multiplying, as 32 bits would overflow after some 71 minutes. 2 s
    // and 500,000 ns give 2,000,500.
    return std::uint64_t{time->tv_sec} * 1'000'000 + time->tv_nsec / 1000;
}

// Takes one complete message, which must not be empty, for the queue time at, in microseconds.
// Answers false only when the sequencer is full for now, which tells the cycle that the message
// has not gone.
bool AlsaMidiOutput::Send(std::uint64_t at, std::span<const std::uint8_t> bytes) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    if (bytes[0] == 0xF0) {
        // The event merely points at the bytes; they are copied into the client's buffer by the
        // output call below, so they need to live no longer than this call.
        snd_seq_ev_set_sysex(&event, bytes.size(), const_cast<std::uint8_t*>(bytes.data()));
    } else {
        // Forgets running status and any half-read message, so that the bytes are understood by
        // themselves.
        snd_midi_event_reset_encode(encoder_);
        if (snd_midi_event_encode(encoder_, bytes.data(), static_cast<long>(bytes.size()),
                                  &event) <= 0 ||
            event.type == SND_SEQ_EVENT_NONE) {
            return true; // nothing the sequencer carries
        }
    }
    snd_seq_ev_set_source(&event, ownPort_);
    // Addressed to the port's subscribers, so Connect's subscription decides where the message
    // arrives.
    snd_seq_ev_set_subs(&event);
    // 2,500,250 becomes 2 s and 500,250,000 ns. The 0 passed below makes this an absolute time on
    // the queue, not one relative to now.
    snd_seq_real_time_t time{static_cast<unsigned>(at / 1'000'000),
                             static_cast<unsigned>(at % 1'000'000 * 1000)};
    snd_seq_ev_schedule_real(&event, queue_, 0, &time);
    // A full queue takes the message in the next cycle; one that can never go is passed over.
    return snd_seq_event_output(sequencer_, &event) != -EAGAIN;
}

void AlsaMidiOutput::Feed() {
    std::uint64_t next = 0; // the queue time at which the next cycle begins; 0: none runs
    std::unique_lock lock(mutex_);
    while (!quit_) {
        // Asked with the mutex held, so Busy must not call Wake, which would lock the same mutex
        // again.
        if (!cycles_.Busy()) {
            next = 0;
            woken_.wait(lock, [this] { return quit_ || wake_; });
            wake_ = false;
            continue;
        }
        // Released for the cycle, so that Wake and the destructor need not wait for it to end.
        lock.unlock();
        const std::uint64_t now = QueueMicroseconds();
        if (next < now) {
            next = now + kLeadMicroseconds; // a start, or a thread woken too late
        }
        // With the queue at 1,000,000, a first cycle begins at 1,010,000 and sets next to
        // 1,015,000. That is 5,000 beyond the lead, so the thread sleeps 5,000 µs and looks again.
        // A Wake does not shorten this sleep; quitting does.
        if (next > now + kLeadMicroseconds) {
            lock.lock();
            woken_.wait_for(lock, std::chrono::microseconds(next - now - kLeadMicroseconds),
                            [this] { return quit_; });
            continue;
        }
        cycles_.RunCycle(kCycleMicroseconds,
                         [this, next](std::uint32_t offset, std::span<const std::uint8_t> bytes) {
                             return Send(next + offset, bytes);
                         });
        snd_seq_drain_output(sequencer_);
        next += kCycleMicroseconds;
        lock.lock();
    }
}

std::vector<std::string> AlsaMidiInputs() {
    std::vector<std::string> names;
    snd_seq_t* const sequencer = OpenAlsaSequencer();
    if (sequencer == nullptr) {
        return names;
    }
    const int own = snd_seq_client_id(sequencer);
    ForEachPort(sequencer, [&](snd_seq_client_info_t* client, snd_seq_port_info_t* port) {
        const int number = snd_seq_client_info_get_client(client);
        // Leaves out the system client and the client opened for this very listing. The port of an
        // open AlsaMidiOutput drops out through TakesInput, as it can only be read from.
        if (number != SND_SEQ_CLIENT_SYSTEM && number != own && TakesInput(port)) {
            names.push_back(std::string(snd_seq_client_info_get_name(client)) + ":" +
                            std::to_string(snd_seq_port_info_get_port(port)));
        }
        return false;
    });
    snd_seq_close(sequencer);
    return names;
}

} // namespace velmo
