// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI port device on a real JACK server of the test's own, with a JACK client receiving
// what it sends and the frame each message came at.
#include "jack_test_server.h"
#include "playback/midi_port_device.h"
#include "playback/midi_port_outputs.h"
#include "playback/playback_messages.h"
#include "playback/queued_poster.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Bytes;
using test::Header;
using test::JackRecorder;
using test::JackTestServer;
using test::Join;
using test::kEndOfTrack;
using test::Track;
using Message = JackRecorder::Message;

// Plays small hand-built MIDI files and two stored pieces through a MidiPortDevice and checks the
// bytes, order and frames that a JACK client receives. A test writes its file, opens and plays it
// on the fixture's device, runs the queued notices until the play has ended, then compares the
// recorder's list with what it worked out from the ticks or read through a Python script. Times
// are compared in server frames, not wall time, so the same checks hold on a server whose clock
// runs faster. The recorder's list and the notices gather over a whole test, so one that plays
// twice has to clear them or count from what it has already seen.
const fs::path kData = VELMO_TEST_DATA_DIR;
// 48 frames at 48000 Hz; the tests use it as the tolerance for a message's time.
constexpr std::int64_t kMillisecond = JackTestServer::kRate / 1000; // in frames

// Drops the frames, so that two lists can be compared by content and order alone.
std::vector<Bytes> BytesOf(const std::vector<Message>& messages) {
    std::vector<Bytes> bytes;
    for (const Message& message : messages) {
        bytes.push_back(message.bytes);
    }
    return bytes;
}

// The 48 messages the tests expect at a pause or stop: three controllers for each of the 16
// channels, channel by channel, in the order 120 (all sound off), 123 (all notes off), 121 (reset
// all controllers). The comparison is exact, so a change of order in the device must be made here
// too. The last one is BF 79 00.
std::vector<Bytes> ReleaseOfEveryChannel() {
    std::vector<Bytes> release;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        for (std::uint8_t controller : {120, 123, 121}) {
            release.push_back({static_cast<std::uint8_t>(0xB0 | channel), controller, 0});
        }
    }
    return release;
}

// Notes one after another on channel 1, each a quarter note at 96 ticks per quarter (500 ms),
// after a program change and two controllers.
Bytes Melody(int notes) {
    // Three events at tick 0: program 0x13, volume (controller 7) 0x64 and pan (controller 10)
    // 0x20. A melody thus sends 3 + 2 * notes messages, and these three are what a resumed play
    // has to send again.
    Bytes events = {0x00, 0xC0, 0x13, 0x00, 0xB0, 0x07, 0x64, 0x00, 0xB0, 0x0A, 0x20};
    for (int i = 0; i < notes; ++i) {
        const auto key = static_cast<std::uint8_t>(60 + i % 12);
        // 0x60 is 96 ticks, one quarter. The next note on has delta 0, so it falls on the same
        // tick as this note off and there is no gap between notes.
        events.insert(events.end(), {0x00, 0x90, key, 0x64, 0x60, 0x80, key, 0x00});
    }
    return Join({Header(0, 1, 96), Track(Join({events, kEndOfTrack}))});
}

// Brings up the server, a recorder and a device that plays to it, and removes the written files
// afterwards. The members depend on the order they are declared in.
class JackPortDevice : public ::testing::Test {
protected:
    // The default wait is one period in real time: 256 * 1,000,000 / 48000 = 5333 microseconds,
    // rounded down.
    explicit JackPortDevice(std::uint32_t serverWait = JackTestServer::kPeriod * 1'000'000ull /
                                                       JackTestServer::kRate)
        : server_(serverWait) {}

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the bodies may use device_
        // without a check.
        ASSERT_TRUE(server_.Up()) << "jackd (package jackd1) did not start";
        ASSERT_TRUE(recorder_.Ready());
        device_ = MakeDevice("jack:recorder:in");
    }
    void TearDown() override {
        // The device goes first, while the files it may have open, the recorder and the server
        // still exist. This also runs after a failed SetUp, when device_ is still null.
        device_.reset();
        for (const auto& path : fixtures_) {
            fs::remove(path);
        }
    }

    // Every device made here posts to the same queue and adds to the same notices_, so a test with
    // several devices cannot tell from the list which one gave a notice.
    std::unique_ptr<MidiPortDevice> MakeDevice(const std::string& port) {
        auto device = std::make_unique<MidiPortDevice>(poster_, MidiPortOutputFor(port));
        device->OnNotify = [this](NoticeKind kind) { notices_.push_back(kind); };
        return device;
    }

    fs::path WriteFixture(const Bytes& bytes) {
        // The number of files written so far keeps the names apart within a test, and the test's
        // name keeps them apart between tests.
        const fs::path path = test::TempPath(
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            std::to_string(fixtures_.size()) + ".mid");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the device can open the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        fixtures_.push_back(path);
        return path;
    }
    void Open(const fs::path& path) {
        device_->SetFileName(path.string());
        device_->Open();
    }
    // Runs the notices until the play has ended, or the time is up.
    bool WaitForEnd(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            poster_.RunAll();
            // Looks through the whole list, so a Successful left from an earlier play would end
            // the wait at once; clear notices_ before playing again.
            if (std::ranges::count(notices_, NoticeKind::Successful) > 0) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // Messages that came after those already seen, waiting a little for them.
    std::vector<Message> NewMessages(std::size_t seen, std::chrono::milliseconds settle = 100ms) {
        // Sleeps for the full time instead of waiting for a count, since the callers also check
        // that nothing more comes. seen must not be greater than the number received, so the
        // recorder may not be cleared in between.
        std::this_thread::sleep_for(settle);
        const std::vector<Message> all = recorder_.Received();
        return {all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()};
    }

    // The server is declared before the recorder: its constructor names the default server that
    // the recorder then connects to, and destruction in reverse order closes the recorder's client
    // before the server ends.
    JackTestServer server_;
    JackRecorder recorder_;
    QueuedPoster poster_;
    std::vector<NoticeKind> notices_;
    std::unique_ptr<MidiPortDevice> device_;
    std::vector<fs::path> fixtures_;
};

// One message of a file as an independent reader (python3-mido) gives it.
struct Expected {
    std::int64_t microseconds;
    Bytes bytes;
};

// Runs the script and reads one message per line: the time in microseconds, a space, then the
// bytes as hex digits. When Python or the script fails without output the list is empty, so
// callers must check for that. A line has to fit in the buffer, 4095 characters with its newline.
std::vector<Expected> EventsByMido(const fs::path& file) {
    const std::string command = "/usr/bin/python3 " + (kData / "midi_events_by_mido.py").string() +
                                " '" + file.string() + "'";
    std::vector<Expected> events;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return events;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        Expected event;
        std::string hex;
        fields >> event.microseconds >> hex;
        // Two digits make a byte: "903C64" gives 90 3C 64.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            event.bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        events.push_back(event);
    }
    ::pclose(pipe);
    return events;
}

// How far each message came from its time in the file, in frames, taking the first message as
// the start: the largest difference either way, and the last message's.
struct Offsets {
    std::int64_t largest = 0;
    std::int64_t last = 0;
};

// Both lists must hold at least one message, since the first of each sets the start.
Offsets OffsetsFrom(const std::vector<Message>& received, const std::vector<Expected>& expected) {
    Offsets offsets;
    const auto frameOf = [](std::int64_t microseconds) {
        // Adding half a million before the division rounds to the nearest frame: 20 microseconds
        // are 0.96 frames and give 1, 10 are 0.48 and give 0.
        return (microseconds * JackTestServer::kRate + 500'000) / 1'000'000;
    };
    // The frame at which time 0 of the file would have fallen. The first message's own offset is
    // therefore 0, and a constant delay before the play begins does not count.
    const std::int64_t start =
        static_cast<std::int64_t>(received.front().frame) - frameOf(expected.front().microseconds);
    for (std::size_t i = 0; i < received.size() && i < expected.size(); ++i) {
        // Positive when the message came late, negative when early. With the start at frame 5000,
        // a message due at 250,000 microseconds belongs at frame 17000; one at 17010 has offset
        // 10.
        const std::int64_t offset = static_cast<std::int64_t>(received[i].frame) - start -
                                    frameOf(expected[i].microseconds);
        offsets.largest = std::max(offsets.largest, std::abs(offset));
        offsets.last = offset;
    }
    return offsets;
}

TEST_F(JackPortDevice, AScaleArrivesNoteByNoteOnItsFramesAndTheEndIsNoticed) {
    // Eight eighth notes, four at 120 bpm, then four at 60 bpm.
    Bytes events;
    std::vector<Expected> expected;
    const std::uint8_t keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            // Tempo 0x0F4240 is 1,000,000 microseconds per quarter. It is a meta event, so no
            // entry is added to expected: it must change the timing but not reach the port.
            events.insert(events.end(), {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
        }
        // 0x30 is 48 ticks, an eighth: 250 ms at the default tempo, 500 ms after the change. The
        // sixth note (i = 5) starts at 1,000,000 + 500,000 microseconds, and the whole lasts 4 *
        // 250 + 4 * 500 = 3000 ms.
        events.insert(events.end(), {0x00, 0x90, keys[i], 0x64, 0x30, 0x80, keys[i], 0x00});
        const std::int64_t on = i < 4 ? i * 250'000 : 1'000'000 + (i - 4) * 500'000;
        expected.push_back({on, {0x90, keys[i], 0x64}});
        expected.push_back({on + (i < 4 ? 250'000 : 500'000), {0x80, keys[i], 0x00}});
    }
    Open(WriteFixture(Join({Header(0, 1, 96), Track(Join({events, kEndOfTrack}))})));
    device_->SetTimeFormat(TimeFormat::Milliseconds);
    EXPECT_EQ(device_->Length(), 3000u);
    device_->Play();
    std::this_thread::sleep_for(1s);
    const PackedTime position = device_->Position();
    EXPECT_GT(position, 900u);
    EXPECT_LT(position, 1100u);
    ASSERT_TRUE(WaitForEnd(5s));
    const std::vector<Message> received = recorder_.WaitFor(expected.size(), 1s);
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received[i].bytes, expected[i].bytes) << i;
    }
    const Offsets offsets = OffsetsFrom(received, expected);
    std::printf("scale: largest offset %lld frames\n", static_cast<long long>(offsets.largest));
    EXPECT_LE(offsets.largest, kMillisecond);
    // Exactly one notice: a second one at the end would fail here.
    EXPECT_EQ(notices_, std::vector<NoticeKind>{NoticeKind::Successful});
    EXPECT_EQ(device_->Position(), 3000u);
    EXPECT_FALSE(device_->IsPlaying());
}

TEST_F(JackPortDevice, PauseAndStopReleaseEveryChannelAndResumeSendsTheChaseFirst) {
    Open(WriteFixture(Melody(8)));
    device_->Play();
    std::this_thread::sleep_for(1200ms); // in the third note
    device_->Pause();
    // Taken as soon as Pause returns. The last check of the test expects fewer messages here than
    // later, so the release is still on its way at this point.
    const std::vector<Message> beforePause = recorder_.Received();
    std::vector<Message> afterPause = NewMessages(0, 300ms);
    // The setup, two notes and the third's note on, then the release; nothing more while paused.
    ASSERT_GE(afterPause.size(), 3u + 5u + ReleaseOfEveryChannel().size());
    const std::vector<Bytes> all = BytesOf(afterPause);
    const std::vector<Bytes> tail(all.end() - 48, all.end());
    EXPECT_EQ(tail, ReleaseOfEveryChannel());
    // The message just before the 48 of the release. The third note runs from 1000 to 1500 ms, so
    // at about 1200 ms its note on has gone out and its note off has not.
    EXPECT_EQ(all[all.size() - 49], (Bytes{0x90, 62, 0x64}));

    const std::size_t seen = all.size();
    device_->Play();
    // Long enough for the rest of the third note (about 300 ms) and the start of the fourth.
    const std::vector<Message> resumed = NewMessages(seen, 900ms);
    const std::vector<Bytes> chase = {{0xC0, 0x13}, {0xB0, 0x07, 0x64}, {0xB0, 0x0A, 0x20}};
    ASSERT_GE(resumed.size(), chase.size() + 2);
    const std::vector<Bytes> resumedBytes = BytesOf(resumed);
    EXPECT_EQ(std::vector<Bytes>(resumedBytes.begin(), resumedBytes.begin() + 3), chase);
    // The paused note is not played again: the next message ends it or starts the fourth.
    EXPECT_EQ(resumed[3].bytes, (Bytes{0x80, 62, 0x00}));
    EXPECT_EQ(resumed[4].bytes, (Bytes{0x90, 63, 0x64}));

    // The play is now about 2.1 s into the piece, in the fifth note. The next event is due at 2.5
    // s, so no note should come between this count and the release.
    const std::size_t seenBeforeStop = recorder_.Received().size();
    device_->Stop();
    const std::vector<Message> stopped = NewMessages(seenBeforeStop, 300ms);
    EXPECT_EQ(BytesOf(stopped), ReleaseOfEveryChannel());
    EXPECT_LT(beforePause.size(), all.size());
}

TEST_F(JackPortDevice, SystemExclusiveArrivesWholeAndSpacedAsACableCarriesIt) {
    Bytes body(200, 0x22); // with F0 and F7: 202 bytes, 64.64 ms on a cable
    body.front() = 0x41;
    // The length 0x81 0x49 is 1 * 128 + 73 = 201: the 200 bytes of the body and F7. F0 itself is
    // not counted in a MIDI file.
    Bytes events = {0x00, 0xF0, 0x81, 0x49}; // length 201
    events.insert(events.end(), body.begin(), body.end());
    // The second message and the note on both have delta 0, so three messages share tick 0 and the
    // device has to space them out itself. The note off follows 96 ticks later, at 500 ms.
    events.insert(events.end(), {0xF7, 0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0x90,
                                 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00});
    Open(WriteFixture(Join({Header(0, 1, 96), Track(Join({events, kEndOfTrack}))})));
    device_->Play();
    ASSERT_TRUE(WaitForEnd(3s));
    const std::vector<Message> received = recorder_.WaitFor(4, 1s);
    ASSERT_EQ(received.size(), 4u);
    Bytes first = {0xF0};
    first.insert(first.end(), body.begin(), body.end());
    first.push_back(0xF7);
    EXPECT_EQ(received[0].bytes, first);
    EXPECT_EQ(received[1].bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    EXPECT_EQ(received[2].bytes, (Bytes{0x90, 0x3C, 0x64}));
    // Frames from the arrival of the first message to that of message i.
    const auto after = [&](std::size_t i) {
        return static_cast<std::int64_t>(received[i].frame - received[0].frame);
    };
    // Each message's time on the cable is rounded up to a whole frame.
    EXPECT_NEAR(after(1), 202 * 320 * kMillisecond / 1000, 1);
    // Two messages rounded up add to 3103 + 93 = 3196, against 3194 here, hence the tolerance of
    // 2.
    EXPECT_NEAR(after(2), (202 + 6) * 320 * kMillisecond / 1000, 2);
    // The note off keeps its own time in the file; the delay of the note on must not push it back.
    EXPECT_NEAR(after(3), 500 * kMillisecond, 1);
}

TEST_F(JackPortDevice, TheSessionVolumeArrivesAsMasterVolume) {
    Open(WriteFixture(Melody(2)));
    device_->SetVolume(0.5);
    device_->Play();
    // Still within the first note, which lasts 500 ms.
    std::this_thread::sleep_for(300ms);
    device_->SetVolume(0.25);
    ASSERT_TRUE(WaitForEnd(3s));
    const std::vector<Bytes> received = BytesOf(recorder_.Received());
    // The last byte before F7 is the high seven bits of the 14-bit master volume: 0.5 gives 0x40
    // (64 of 128), 0.25 gives 0x20.
    const Bytes half = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7};
    const Bytes quarter = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x20, 0xF7};
    ASSERT_GE(received.size(), 6u);
    EXPECT_EQ(received[0], half);
    EXPECT_EQ(std::ranges::count(received, quarter), 1);
    // Index 0 is the first volume, 1 to 3 the program and controllers, 4 the first note on.
    EXPECT_EQ(received[5], quarter) << "between the first note's on and off";
}

TEST_F(JackPortDevice, APortThatCannotBeReachedIsNamedAtOnceAndNothingPlays) {
    const fs::path file = WriteFixture(Melody(1));
    enum class Server { Up, Stopped, Gone };
    // The order matters: the server is not started again after Gone, so that case has to be the
    // last.
    const struct {
        const char* port;
        Server server;
        std::string message;
    } cases[] = {
        {"jack:nobody:in", Server::Up,
         "MIDI ポート jack:nobody:in に接続できません。そのポートが見つかりません。"},
        {"jack:recorder:out", Server::Up,
         "MIDI ポート jack:recorder:out に接続できません。そのポートが見つかりません。"},
        {"synth", Server::Up,
         "MIDI ポート synth に接続できません。ポートは jack:クライアント:ポート か "
         "alsa:クライアント:ポート の形で指定してください。"},
        {"jack:recorder:in", Server::Stopped,
         "MIDI ポート jack:recorder:in に接続できません。JACK サーバーが応答しません。"},
        {"jack:recorder:in", Server::Gone,
         "MIDI ポート jack:recorder:in に接続できません。JACK サーバーが動いていません。"},
    };
    for (const auto& c : cases) {
        if (c.server == Server::Stopped) {
            server_.Pause();
        } else if (c.server == Server::Gone) {
            server_.Kill();
        }
        auto device = MakeDevice(c.port);
        device->SetFileName(file.string());
        const auto started = std::chrono::steady_clock::now();
        try {
            device->Open();
            ADD_FAILURE() << c.port << " opened";
        } catch (const EMCIDeviceError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // Bounds the wait for a server that is stopped and will not answer.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << c.port;
        EXPECT_FALSE(device->IsOpen());
        EXPECT_THROW(device->Play(), EMCIDeviceError);
        if (c.server == Server::Stopped) {
            // Lets the server run again before this turn's device is destroyed and before the next
            // case.
            server_.Continue();
        }
    }
    // Covers all the cases together, since the recorder is not cleared between them.
    EXPECT_TRUE(recorder_.Received().empty());
}

TEST_F(JackPortDevice, APortThatWentAwayIsReportedAtTheNextOpenAndPlaysOnceItIsBack) {
    const fs::path file = WriteFixture(Melody(1));
    // Optional, so that the client and its port can be taken away and made again under the same
    // name while the device lives on.
    std::optional<JackRecorder> synthesizer(std::in_place, "synthesizer");
    device_ = MakeDevice("jack:synthesizer:in");
    Open(file);
    synthesizer.reset();
    // The device was opened on this port before; opening again must notice that the port is gone
    // instead of relying on the earlier connection.
    EXPECT_THROW(Open(file), EMCIDeviceError);
    synthesizer.emplace("synthesizer");
    Open(file);
    device_->Play();
    // The program, two controllers, note on and note off of a one-note melody.
    EXPECT_EQ(synthesizer->WaitFor(5, 2s).size(), 5u);
}

// A JACK server whose clock runs about 25 times faster than real time, for long pieces.
class FastJackPortDevice : public JackPortDevice {
protected:
    // 200 microseconds between periods in place of 5333.
    FastJackPortDevice() : JackPortDevice(200) {}
};

TEST_F(FastJackPortDevice, PiecesArriveAsAnIndependentReaderReadsThemOnTime) {
    for (const char* name : {"train_filled_with_cash.mid", "coconut_run2.mid"}) {
        // Both pieces share one device, recorder and notice list. Without clearing, the second
        // wait would end on the first piece's notice and the counts would add up.
        recorder_.Clear();
        notices_.clear();
        const std::vector<Expected> expected = EventsByMido(kData / name);
        ASSERT_FALSE(expected.empty()) << "python3-mido could not read " << name;
        Open(kData / name);
        device_->Play();
        ASSERT_TRUE(WaitForEnd(60s)) << name;
        const std::vector<Message> received = recorder_.WaitFor(expected.size(), 1s);
        ASSERT_EQ(received.size(), expected.size()) << name;
        // Counted rather than checked one by one, so that one shift in a long piece does not print
        // thousands of failures.
        std::size_t different = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            different += received[i].bytes != expected[i].bytes;
        }
        EXPECT_EQ(different, 0u) << name;
        const Offsets offsets = OffsetsFrom(received, expected);
        std::printf("%s: %zu messages, largest offset %lld frames, last %lld\n", name,
                    received.size(), static_cast<long long>(offsets.largest),
                    static_cast<long long>(offsets.last));
        EXPECT_LE(offsets.largest, kMillisecond) << name;
    }
}

TEST_F(FastJackPortDevice, TenMinutesOfMusicDoNotDrift) {
    // A note every 0.3 s (a dotted eighth at 120 bpm and 96 ticks per quarter: 57.6 ticks; the
    // file holds them at 480 ticks per quarter, 288 ticks) for ten minutes, with a tempo change
    // every minute, so that rounding would add up.
    Bytes events;
    std::vector<Expected> expected;
    // Kept as a fraction and rounded only for the stored times, so that the expected times do not
    // drift themselves. At the second tempo a note lasts 288 * 503331 / 480 = 301,998.6
    // microseconds.
    double microseconds = 0;
    std::uint32_t tempo = 500000;
    for (int i = 0; i < 2000; ++i) {
        if (i % 200 == 0) {
            // The tempo grows by 3331 at every 200th note, from 500,000 to 529,979 microseconds
            // per quarter; the event holds it as three bytes, the highest first.
            tempo = 500000 + static_cast<std::uint32_t>(i / 200) * 3331;
            events.insert(events.end(),
                          {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                           static_cast<std::uint8_t>(tempo >> 8),
                           static_cast<std::uint8_t>(tempo)});
        }
        // 0x82 0x20 is 2 * 128 + 32 = 288 ticks. The next note on has delta 0 and shares the time
        // of this note off.
        events.insert(events.end(), {0x00, 0x90, 0x40, 0x50, 0x82, 0x20, 0x80, 0x40, 0x00});
        expected.push_back({static_cast<std::int64_t>(microseconds + 0.5), {0x90, 0x40, 0x50}});
        microseconds += 288.0 * tempo / 480;
        expected.push_back({static_cast<std::int64_t>(microseconds + 0.5), {0x80, 0x40, 0x00}});
    }
    // Makes sure the piece is as long as the test claims; these tempos give about 618 s.
    ASSERT_GT(microseconds, 600e6);
    Open(WriteFixture(Join({Header(0, 1, 480), Track(Join({events, kEndOfTrack}))})));
    device_->Play();
    ASSERT_TRUE(WaitForEnd(120s));
    const std::vector<Message> received = recorder_.WaitFor(expected.size(), 1s);
    ASSERT_EQ(received.size(), expected.size());
    const Offsets offsets = OffsetsFrom(received, expected);
    std::printf("ten minutes: largest offset %lld frames, at the end %lld frames\n",
                static_cast<long long>(offsets.largest), static_cast<long long>(offsets.last));
    EXPECT_LE(offsets.largest, kMillisecond);
    EXPECT_LE(std::abs(offsets.last), 2 * kMillisecond);
}

} // namespace
} // namespace velmo
