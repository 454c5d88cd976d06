// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Album play, next, previous, pause and the panels, through the MIDI port device on a JACK server
// of the test's own: the play logic behaves with it as with the synthesizer.
#include "jack_test_server.h"
#include "playback/midi_port_device.h"
#include "playback/midi_port_outputs.h"
#include "playback/playback_controller.h"
#include "playback/queued_poster.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Bytes;
using test::JackRecorder;
using test::JackTestServer;

// The window as the play logic sees it, with notices that come from the device's thread.
class LiveHost final : public PlaybackHost, public NoticePoster {
public:
    std::optional<AlbumNodeSelection> selectedNode;
    std::map<std::int32_t, TMidiProp> records;
    std::array<std::string, 3> panels;

    std::optional<std::int32_t> SelectedRecordId() override { return std::nullopt; }
    std::optional<AlbumNodeSelection> SelectedAlbumNode() override { return selectedNode; }
    void ReadMidiData(std::int32_t id, TMidiProp& value) override {
        value = records.at(id);
        value.ID = -1;
    }
    void SetStatusPanel(int panel, const std::string& text) override {
        panels.at(static_cast<std::size_t>(panel)) = text;
    }
    void ShowMessage(const std::string&) override {}

    void Post(std::function<void()> task) override { events_.Post(std::move(task)); }
    void ProcessEvents() override { events_.RunAll(); }
    void WaitForEvents() override { events_.RunFor(5s); }
    // Runs the events that come until the condition holds, or the time is up.
    template <class Condition> bool RunUntil(Condition condition, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            events_.RunFor(10ms);
        }
        return condition();
    }

private:
    QueuedPoster events_;
};

class MidiPortAlbumPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Up()) << "jackd (package jackd1) did not start";
        ASSERT_TRUE(recorder_.Ready());
        fs::create_directories(folder_);
        // Three entries of 3 s each, told apart by their program.
        for (std::int32_t id = 1; id <= 3; ++id) {
            const std::string file = "entry" + std::to_string(id) + ".mid";
            const Bytes note = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00};
            Bytes events = {0x00, 0xC0, static_cast<std::uint8_t>(id)};
            for (int count = 0; count < 6; ++count) {
                events.insert(events.end(), note.begin(), note.end());
            }
            const Bytes bytes = test::Join(
                {test::Header(0, 1, 96), test::Track(test::Join({events, test::kEndOfTrack}))});
            std::ofstream(folder_ / file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            host_.records[id] = {.ID = id,
                                 .Title = "Entry " + std::to_string(id),
                                 .Artist = "",
                                 .File = file,
                                 .Rating = 1};
        }
        host_.selectedNode = AlbumNodeSelection{0, 0, {1, 2, 3}, {}};
        device_.OnNotify = [this](NoticeKind kind) { controller_.OnDeviceNotice(kind); };
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The programs the receiver has heard so far: which entries began.
    std::vector<int> Programs() {
        std::vector<int> programs;
        for (const JackRecorder::Message& message : recorder_.Received()) {
            if ((message.bytes[0] & 0xF0) == 0xC0) {
                programs.push_back(message.bytes[1]);
            }
        }
        return programs;
    }
    bool Playing(const std::string& title) {
        return host_.RunUntil([&] { return host_.panels[2] == title; }, 5s);
    }

    JackTestServer server_;
    JackRecorder recorder_;
    fs::path folder_ = test::TempPath("midi_port_album");
    LiveHost host_;
    MidiPortDevice device_{host_, MidiPortOutputFor("jack:recorder:in")};
    PlaybackController controller_{device_, host_, folder_.string() + "/"};
};

TEST_F(MidiPortAlbumPlay, EntriesFollowEachOtherAndNextPreviousAndPauseActOnThePort) {
    controller_.PlaySelectedAlbum();
    ASSERT_TRUE(Playing("Entry 1"));
    EXPECT_EQ(host_.panels[1], "00:03");
    // The end of the first entry's play starts the second.
    ASSERT_TRUE(Playing("Entry 2"));
    ASSERT_TRUE(host_.RunUntil([this] { return Programs().size() == 2; }, 1s));
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "00:00");
    controller_.Next();
    ASSERT_TRUE(Playing("Entry 3"));
    ASSERT_TRUE(host_.RunUntil([this] { return Programs().size() == 3; }, 1s));

    controller_.Previous(); // at its start: the entry before
    ASSERT_TRUE(Playing("Entry 2"));
    ASSERT_TRUE(host_.RunUntil([this] { return device_.PositionMilliseconds() >= 2100; }, 5s));
    controller_.ShowElapsedTime();
    EXPECT_EQ(host_.panels[0], "00:02");
    controller_.Previous(); // two seconds in: the same entry again
    host_.RunUntil([] { return false; }, 300ms);
    EXPECT_EQ(host_.panels[2], "Entry 2");
    EXPECT_EQ(Programs(), (std::vector<int>{1, 2, 3, 2, 2}));

    controller_.PauseAlbum();
    host_.RunUntil([] { return false; }, 100ms);
    const std::size_t paused = recorder_.Received().size();
    host_.RunUntil([] { return false; }, 500ms);
    EXPECT_EQ(recorder_.Received().size(), paused) << "nothing is sent while paused";
    EXPECT_EQ(recorder_.Received().back().bytes, (Bytes{0xBF, 121, 0}));
    controller_.PlaySelectedAlbum(); // resumes, with the entry's program first
    host_.RunUntil([] { return false; }, 100ms);
    EXPECT_EQ(Programs(), (std::vector<int>{1, 2, 3, 2, 2, 2}));
    EXPECT_EQ(controller_.State(), PlayState::AlbumPlaying);
    controller_.Stop();
    EXPECT_EQ(controller_.State(), PlayState::Stopped);
}

} // namespace
} // namespace velmo
