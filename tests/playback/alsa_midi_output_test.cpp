// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI port device through the ALSA sequencer, received by a sequencer client of the test's
// own. They need the kernel's sequencer (/dev/snd/seq); without it they are skipped.
#include "playback/midi_port_device.h"
#include "playback/midi_port_outputs.h"
#include "playback/queued_poster.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <alsa/asoundlib.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Bytes;

// A sequencer client "receiver" with one port that takes MIDI, stamping what comes with the real
// time of a queue of its own.
class AlsaReceiver {
public:
    // Microseconds are the receiving queue's real time, not wall-clock time, so the tests compare
    // the difference between two messages and not the values themselves.
    struct Message {
        std::int64_t microseconds;
        Bytes bytes;
    };

    AlsaReceiver() {
        // Opened non-blocking so that WaitFor can poll and give up at its deadline. On failure the
        // pointer is set back to null, which makes Ready() answer false and leaves the destructor
        // nothing to close.
        if (snd_seq_open(&sequencer_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
            sequencer_ = nullptr;
            return;
        }
        snd_seq_set_client_name(sequencer_, "receiver");
        queue_ = snd_seq_alloc_queue(sequencer_);
        snd_seq_port_info_t* port = nullptr;
        snd_seq_port_info_alloca(&port);
        snd_seq_port_info_set_name(port, "in");
        // WRITE lets other clients send events here and SUBS_WRITE lets them subscribe the port as
        // a destination; a sender that connects by subscription needs both.
        snd_seq_port_info_set_capability(port,
                                         SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
        snd_seq_port_info_set_type(port,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        // These three settings together ask the sequencer to stamp events with the real time of
        // queue_ as they are delivered, so the 1 ms polling in WaitFor does not blur the measured
        // times.
        snd_seq_port_info_set_timestamping(port, 1);
        snd_seq_port_info_set_timestamp_real(port, 1);
        snd_seq_port_info_set_timestamp_queue(port, queue_);
        snd_seq_create_port(sequencer_, port);
        snd_seq_start_queue(sequencer_, queue_, nullptr);
        snd_seq_drain_output(sequencer_);
        snd_midi_event_new(1024, &decoder_);
        // Turns running status off: each decoded message keeps its status byte, so the tests can
        // compare whole messages whatever came before them.
        snd_midi_event_no_status(decoder_, 1);
    }
    // Both pointers may be null here, since a failed open returns before the decoder is made.
    // Closing the client also removes its port and its queue.
    ~AlsaReceiver() {
        if (decoder_ != nullptr) {
            snd_midi_event_free(decoder_);
        }
        if (sequencer_ != nullptr) {
            snd_seq_close(sequencer_);
        }
    }
    // The destructor frees raw handles, so a copy would free them twice.
    AlsaReceiver(const AlsaReceiver&) = delete;
    AlsaReceiver& operator=(const AlsaReceiver&) = delete;

    bool Ready() const { return sequencer_ != nullptr && queue_ >= 0; }

    // What came until count messages or the time is up.
    std::vector<Message> WaitFor(std::size_t count, std::chrono::milliseconds limit) {
        // The steady clock is used so that a change of the system time can neither shorten nor
        // stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The count is a total for the receiver's lifetime: received_ is never cleared, so
        // messages from an earlier call count towards a later one.
        while (received_.size() < count && std::chrono::steady_clock::now() < deadline) {
            snd_seq_event_t* event = nullptr;
            // With nothing waiting, the non-blocking read returns a negative error at once. Other
            // errors are handled alike, by trying again until the deadline.
            if (snd_seq_event_input(sequencer_, &event) < 0 || event == nullptr) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            unsigned char bytes[1024];
            const long size = snd_midi_event_decode(decoder_, bytes, sizeof bytes, event);
            // Events with no MIDI byte form give no positive size and are passed over, so they do
            // not count as messages.
            if (size > 0) {
                // Seconds and nanoseconds become microseconds: 1 s and 250,000,000 ns give
                // 1,250,000. The seconds are widened to 64 bits before the multiplication.
                received_.push_back({std::int64_t{event->time.time.tv_sec} * 1'000'000 +
                                         event->time.time.tv_nsec / 1000,
                                     Bytes(bytes, bytes + size)});
            }
        }
        // May hold fewer than count messages when the time ran out, so callers check the size
        // before they index into it.
        return received_;
    }

private:
    snd_seq_t* sequencer_ = nullptr;
    snd_midi_event_t* decoder_ = nullptr;
    int queue_ = -1;
    std::vector<Message> received_;
};

class AlsaPortDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still runs, which is why
        // it checks for an empty file_.
        if (!fs::exists("/dev/snd/seq")) {
            GTEST_SKIP() << "skipped: there is no /dev/snd/seq here (no ALSA sequencer in this "
                            "kernel or container), so the ALSA back end is not tried";
        }
        receiver_.emplace();
        ASSERT_TRUE(receiver_->Ready());
    }
    void TearDown() override {
        if (!file_.empty()) {
            fs::remove(file_);
        }
    }
    fs::path Write(const Bytes& bytes) {
        file_ = test::TempPath("alsa_port_device.mid");
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before a device opens the file.
        std::ofstream(file_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file_;
    }

    // Optional so that the client is opened after the check for the sequencer, and can be replaced
    // in the middle of a test.
    std::optional<AlsaReceiver> receiver_;
    QueuedPoster poster_;
    fs::path file_;
};

TEST_F(AlsaPortDevice, AScaleAndASystemExclusiveMessageArriveInTurnOnTime) {
    // In the file a length follows F0, here 5, counting the final F7. The length is not part of
    // the message, so six bytes are expected at the receiver.
    Bytes events = {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    for (std::uint8_t key = 60; key < 68; ++key) {
        // Each note lasts 0x30 = 48 ticks, half of a 96-tick quarter, so 250 ms at the default
        // tempo of 500 ms a quarter. The next note starts as this one ends.
        events.insert(events.end(), {0x00, 0x90, key, 0x64, 0x30, 0x80, key, 0x00});
    }
    const fs::path file = Write(
        test::Join({test::Header(0, 1, 96), test::Track(test::Join({events, test::kEndOfTrack}))}));
    // The same port is addressed once by its number and once by its name.
    for (const char* port : {"alsa:receiver:0", "alsa:receiver:in"}) {
        MidiPortDevice device(poster_, MidiPortOutputFor(port));
        device.SetFileName(file.string());
        device.Open();
        device.Play();
        // One system exclusive message and eight pairs of note-on and note-off make 17. The scale
        // lasts 2 s, so 4 s leaves room for a slow start.
        const std::vector<AlsaReceiver::Message> received = receiver_->WaitFor(17, 4s);
        ASSERT_EQ(received.size(), 17u) << port;
        EXPECT_EQ(received[0].bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
        for (int i = 0; i < 8; ++i) {
            const auto key = static_cast<std::uint8_t>(60 + i);
            // Index 0 is the system exclusive message, so note-ons stand at the odd indices: i = 2
            // is index 5, key 62, with its note-off at 6.
            EXPECT_EQ(received[1 + 2 * i].bytes, (Bytes{0x90, key, 0x64})) << i;
            // 250 ms apart, as the queue keeps them.
            const std::int64_t at = received[1 + 2 * i].microseconds - received[1].microseconds;
            EXPECT_NEAR(at, i * 250'000, 2'000) << i;
        }
        // emplace destroys the old client before it opens the new one, so this fixture never has
        // two clients called "receiver" at once.
        receiver_.emplace(); // a fresh list for the next name
    }
}

TEST_F(AlsaPortDevice, AMissingPortIsNamed) {
    // Made outside the try block: an unknown port must not raise here, but when the device is
    // opened.
    MidiPortDevice device(poster_, MidiPortOutputFor("alsa:nobody:0"));
    device.SetFileName(Write(test::OneQuarterNote()).string());
    try {
        device.Open();
        ADD_FAILURE() << "opened";
    } catch (const EMCIDeviceError& error) {
        EXPECT_STREQ(error.what(),
                     "MIDI ポート alsa:nobody:0 に接続できません。そのポートが見つかりません。");
    }
}

TEST_F(AlsaPortDevice, ThePortsListIncludesTheReceiver) {
    // The receiver made in SetUp is still open, and the first port a client creates gets number 0.
    const std::vector<std::string> ports = ListMidiPorts();
    EXPECT_NE(std::find(ports.begin(), ports.end(), "alsa:receiver:0"), ports.end());
}

} // namespace
} // namespace velmo
