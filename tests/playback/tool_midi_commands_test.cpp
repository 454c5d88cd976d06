// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../non_files.h"
#include "app/tool_midi_commands.h"
#include "playback/offline_renderer.h"
#include "playback/playback_messages.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using ::testing::IsEmpty;

// Runs the tool's info and render commands on small MIDI files and checks the exit status, the
// text on both output streams and the files left on disk. Each test of the fixture gets a folder
// of its own, builds its input there byte by byte or takes it from the test data, and passes the
// arguments through one helper that captures the result. Expected texts are mostly compared whole,
// so a change of wording, byte offset or length format shows up here. Tests of failing renders
// also look at the folder afterwards, since neither a partial output nor a changed old one may
// remain. One test renders in a forked child, because it has to end by a signal.
const fs::path kData = VELMO_TEST_DATA_DIR;
// Installed by a system package, not part of the test data, so tests that need real sound skip
// themselves when it is absent.
const fs::path kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// What one command leaves behind. The tests expect status 0 for success, even with damage skipped,
// 1 for a file that cannot be read, rendered or written, and 2 for wrong usage.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Calls the command in this process with string streams in place of the standard ones, so no tool
// binary has to be started and both texts can be compared exactly.
ToolRun Midi(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunMidiCommand(args, out, err, &LinkedMidiSoundCommands);
    return {status, out.str(), err.str()};
}

// The names in folder that begin with prefix: an output and the files it is written in first.
std::vector<std::string> NamesBeginning(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

class ToolMidiTest : public ::testing::Test {
protected:
    // Set while the fixture is constructed, when the current test is already known. The test's
    // name keeps tests of one process apart, and the process id that TempPath adds keeps parallel
    // runs apart.
    fs::path folder_ = test::TempPath(
        "tool_midi_" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override { fs::create_directories(folder_); }
    // Runs after a failed assertion or a skip too, and takes inputs, outputs and special files
    // with it.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path Write(const std::string& name, const Bytes& bytes) {
        const fs::path path = folder_ / name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned to a caller that reads it at once.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

// A quarter note with `count` stray tune requests, each with a delta of its own, before it.
test::Bytes ManyStrays(int count) {
    test::Bytes events;
    for (int i = 0; i < count; ++i) {
        events.insert(events.end(), {0x00, 0xF6});
    }
    // Key 0x3C held for 0x60 = 96 ticks, one quarter at the division of 96 below: 500 ms at the
    // default tempo. The strays have deltas of 0 and add nothing to that.
    events.insert(events.end(), {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00});
    return test::Join(
        {test::Header(0, 1, 96), test::Track(test::Join({events, test::kEndOfTrack}))});
}

std::string StrayNotes(int count) {
    std::string notes;
    for (int i = 0; i < count; ++i) {
        // The header chunk takes 14 bytes and the track's tag and length 8, so events start at
        // byte 22. The first stray's delta is there and its status byte at 23; each further pair
        // lies 2 bytes on, so the twentieth note names byte 61.
        notes += "skipped: track 1, byte " + std::to_string(23 + 2 * i) +
                 ": system message 0xF6 with 0 data bytes skipped\n";
    }
    return notes;
}

TEST_F(ToolMidiTest, InfoDescribesTheFile) {
    const struct {
        fs::path file;
        std::string expected;
    } cases[] = {
        {kData / "train_filled_with_cash.mid",
         "format: 1\ntracks: 5\ndivision: 192 ticks per quarter note\nlength: 01:09 (69888 ms)\n"},
        {Write("smpte.mid",
               test::Join({test::Header(0, 1, 0xE728),
                           test::Track({0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00})})),
         "format: 0\ntracks: 1\ndivision: SMPTE 25 frames per second, 40 ticks per frame\n"
         "length: 00:00 (480 ms)\n"},
        {Write("stray.mid", test::Join({test::Header(0, 1, 96),
                                        test::Track({0x00, 0xF2, 0x01, 0x02, 0x00, 0x90, 0x3C, 0x64,
                                                     0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F})})),
         "format: 0\ntracks: 1\ndivision: 96 ticks per quarter note\nlength: 00:00 (500 ms)\n"
         "skipped: track 1, byte 23: system message 0xF2 with 2 data bytes skipped\n"
         "skipped: track 1, byte 34: the track ends inside an event\n"},
        {Write("strays.mid", ManyStrays(1234)),
         "format: 0\ntracks: 1\ndivision: 96 ticks per quarter note\nlength: 00:00 (500 ms)\n" +
             StrayNotes(20) + "skipped: … 1,214 more\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Midi({"info", c.file.string()});
        // Skipped bytes are reported on standard output as part of the description; they do not
        // make the command fail.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
    }
}

// The failures with status 1 are compared word for word. An empty expected text marks wrong usage:
// no command, a missing file name or an unknown command. The damaged file is reported at byte 12
// because the division is the last two bytes of the 14-byte header chunk.
TEST_F(ToolMidiTest, ErrorsAndWrongUsage) {
    const fs::path notMidi = Write("notes.mid", {'h', 'i'});
    const fs::path damaged =
        Write("damaged.mid", test::Join({test::Header(0, 1, 0), test::Track({0x00, 0x3C, 0x64})}));
    const std::string none = (folder_ / "none.sf2").string();
    const std::string missing = (folder_ / "missing.mid").string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"info", notMidi.string()},
         1,
         "velmo-tool: " + notMidi.string() + ": " + kNotMidiFileMessage + " / " + notMidi.string() +
             ": not a MIDI file\n"},
        {{"info", damaged.string()},
         1,
         "velmo-tool: " + damaged.string() + ": " + kDamagedMidiFileMessage + " / " +
             damaged.string() + ": damaged MIDI file: byte 12: a division of 0\n"},
        {{"info", missing},
         1,
         "velmo-tool: " + missing + ": " + kMidiFileMissingMessage + " / cannot open " + missing +
             ": No such file or directory\n"},
        {{"render", (kData / "ultimate_run.mid").string(), (folder_ / "out.wav").string(),
          "--soundfont", none},
         1,
         "velmo-tool: " + none + ": " + kSoundFontFailedMessage + " / " + none +
             ": the SoundFont cannot be loaded\n" + none +
             ": fluid_sfloader_load(): Failed to open '" + none + "': File does not exist.\n"},
        // The SoundFont's option before the names as well as after them.
        {{"render", "--soundfont", none, (kData / "ultimate_run.mid").string(),
          (folder_ / "out.wav").string()},
         1,
         "velmo-tool: " + none + ": " + kSoundFontFailedMessage + " / " + none +
             ": the SoundFont cannot be loaded\n" + none +
             ": fluid_sfloader_load(): Failed to open '" + none + "': File does not exist.\n"},
        {{"render", (kData / "ultimate_run.mid").string(), "/nonexistent/velmo/out.wav"},
         1,
         "velmo-tool: ﾌｧｲﾙ /nonexistent/velmo/out.wav を作成できません / cannot create "
         "/nonexistent/velmo/out.wav: No such file or directory\n"},
        {{}, 2, ""},
        {{"info"}, 2, ""},
        {{"record", notMidi.string()}, 2, ""},
    };
    for (const auto& c : cases) {
        const ToolRun run = Midi(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(run.out.empty());
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        } else {
            // For wrong usage only the presence of some text is checked, so the usage message can
            // be reworded without changing this test.
            EXPECT_FALSE(run.err.empty());
        }
    }
}

TEST_F(ToolMidiTest, FailedRenderLeavesAnExistingOutputAsItWas) {
    const fs::path wav = Write("kept.wav", {'o', 'l', 'd'});
    // Both inputs are written or named here, before the first run, so the folder holds the same
    // files in each round. One render fails on its MIDI file, the other on its SoundFont.
    const std::vector<std::vector<std::string>> failing = {
        {"render", "--force", Write("broken.mid", {'h', 'i'}).string(), wav.string()},
        {"render", "--force", (kData / "ultimate_run.mid").string(), wav.string(), "--soundfont",
         (folder_ / "none.sf2").string()},
    };
    for (const auto& args : failing) {
        EXPECT_EQ(Midi(args).status, 1);
        std::ifstream stream(wav, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "old");
        // The two entries are kept.wav and broken.mid; none.sf2 is never created.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2)
            << "a partial output was left behind";
    }
}

// Reads a little-endian number of up to 4 bytes, as WAVE headers and samples store them. The bytes
// 44 AC 00 00 give 0xAC44 = 44100. The caller must make sure that at + count lies within the
// string.
std::uint32_t Le(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        // Without the cast, a byte from 0x80 up could be sign-extended where char is signed, and
        // would overwrite the higher bits already gathered.
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

TEST_F(ToolMidiTest, RenderWritesTheFileAndItsTailAsAWaveFile) {
    if (!fs::exists(kSmallSoundFont)) {
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    const fs::path midi = Write("note.mid", test::OneQuarterNote()); // 500 ms
    const fs::path wav = folder_ / "note.wav";
    const ToolRun run =
        Midi({"render", midi.string(), wav.string(), "--soundfont", kSmallSoundFont.string()});
    ASSERT_EQ(run.status, 0) << run.err;

    std::ifstream stream(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stream)),
                            std::istreambuf_iterator<char>());
    // Fatal, because the checks below index into the 44-byte header.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(Le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(bytes, 22, 2), 2u);     // channels
    EXPECT_EQ(Le(bytes, 24, 4), 44100u); // frames per second
    EXPECT_EQ(Le(bytes, 34, 2), 16u);    // bits per sample
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // A frame is 4 bytes: two channels of 16 bits.
    const std::uint32_t frames = Le(bytes, 40, 4) / 4;
    EXPECT_EQ(Le(bytes, 40, 4) + 44, bytes.size());
    // 500 ms of music, then the tail until it can no longer be heard, in whole blocks of 512
    // frames, never more than the most known beforehand.
    EXPECT_GE(frames, 22050u + 4410u);
    // The argument is the music's length in microseconds, 500 ms here.
    EXPECT_LE(frames, OfflineRenderFrames(500000));
    EXPECT_EQ(frames % 512, 0u);
    int lastPeak = 0;
    // Looks at the last block alone, 512 frames of 4 bytes, stepping through the samples of both
    // channels.
    for (std::size_t at = bytes.size() - 512 * 4; at + 1 < bytes.size(); at += 2) {
        // Le gives 0 to 65535 for two bytes; the cast brings back the sign, so FF FF counts as -1
        // and not as 65535.
        lastPeak = std::max(lastPeak, std::abs(static_cast<std::int16_t>(Le(bytes, at, 2))));
    }
    EXPECT_LE(lastPeak, 1) << "the render ends before the tail dies away";

    int peak = 0;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        peak = std::max(peak, std::abs(static_cast<std::int16_t>(Le(bytes, at, 2))));
    }
    EXPECT_GT(peak, 100) << "the rendered sound is silent";
    // Only the start of the length is compared, since the tail depends on the SoundFont: anything
    // under ten seconds passes.
    EXPECT_NE(run.out.find("rendered: 00:0"), std::string::npos) << run.out;
}

// A file of a few bytes can declare days of music: one delta time of 2^28 - 1 ticks.
test::Bytes EndlessRest(std::uint16_t division) {
    // FF FF FF 7F is the longest delta four bytes can hold, 268,435,455 ticks. At the default
    // tempo that is 1398101328 ms with a division of 96, and about 74 minutes with 30000. The
    // division must stay below 0x8000, or its top bit would make it an SMPTE one.
    return test::Join(
        {test::Header(0, 1, division), test::Track({0x00, 0x90, 0x3C, 0x64, 0xFF, 0xFF, 0xFF, 0x7F,
                                                    0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})});
}

TEST_F(ToolMidiTest, SoundTooLongForAWaveFileIsRefusedBeforeAnythingIsWritten) {
    const fs::path midi = Write("endless.mid", EndlessRest(96));
    const ToolRun run = Midi({"render", midi.string(), (folder_ / "out.wav").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "velmo-tool: " + midi.string() +
                  " の演奏時間 23301:41 (1398101328 ms) は WAVE ファイルに入りません (最長 "
                  "405:47 (24347886 ms)) / " +
                  midi.string() +
                  " lasts 23301:41 (1398101328 ms): too long for a WAVE file, which "
                  "holds at most 405:47 (24347886 ms)\n");
    // The one entry is endless.mid itself: neither the output nor a partial file was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so a
// command that simply opened its input would hang this test instead of failing it.
TEST_F(ToolMidiTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    for (const test::NonFile kind : {test::NonFile::Fifo, test::NonFile::DeviceLink,
                                     test::NonFile::Directory, test::NonFile::Socket}) {
        const fs::path path = folder_ / (std::string(test::NonFileName(kind)) + ".mid");
        test::MakeNonFile(kind, path);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"info", path.string()},
              std::vector<std::string>{"render", path.string(), (folder_ / "out.wav").string()}}) {
            const ToolRun run = Midi(args);
            EXPECT_EQ(run.status, 1) << path;
            EXPECT_EQ(run.err, "velmo-tool: " + path.string() + ": " + kMidiFileUnreadableMessage +
                                   " / cannot read " + path.string() + ": not a regular file\n")
                << path;
        }
        // Matching by prefix also catches a file the render would write before giving it its final
        // name.
        EXPECT_THAT(NamesBeginning(folder_, "out.wav"), IsEmpty());
    }
}

TEST_F(ToolMidiTest, AnInterruptedRenderRemovesItsPartialOutput) {
    if (!fs::exists(kSmallSoundFont)) {
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    // 74 minutes at 30000 ticks per quarter note: it fits a WAVE file, and takes a while.
    const fs::path midi = Write("long.mid", EndlessRest(30000));
    const fs::path wav = folder_ / "long.wav";
    // Both rounds use the same output name, so the second relies on the first having left nothing
    // behind.
    for (const int signal : {SIGTERM, SIGINT}) {
        // The signal must end a process of its own, not the test runner. The child leaves by
        // _exit, so it runs none of the fixture's cleanup and the folder stays for the parent; a
        // render that finishes before the signal shows up as a normal exit and fails the check
        // below.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGINT, SIG_DFL); // as in a terminal, whatever ran the tests
            Midi({"render", midi.string(), wav.string(), "--soundfont", kSmallSoundFont.string()});
            ::_exit(0);
        }
        // The render goes to a file of its own beside the output.
        const auto written = [this] {
            const std::vector<std::string> partial = NamesBeginning(folder_, "long.wav");
            std::error_code error;
            // Anything but exactly one matching file counts as 0 bytes, and so does a file that
            // disappears between the listing and the size query.
            const std::uintmax_t size =
                partial.size() == 1 ? fs::file_size(folder_ / partial[0], error) : 0;
            return error ? 0 : size;
        };
        // Waits until about 1 MB is written, nearly 6 seconds of sound at 176,400 bytes per
        // second, so that the signal arrives in the middle of the render. The sleeps add up to 10
        // seconds at most.
        for (int wait = 0; wait < 1000 && written() < 1000000; ++wait) {
            ::usleep(10000);
        }
        // Not fatal on purpose: returning here would leave the child running and never waited for.
        EXPECT_GE(written(), 1000000u) << "the render never started";
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child has to die of the signal itself rather than exit with a status, so that
        // whatever started it can tell an interruption from an ordinary end.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_THAT(NamesBeginning(folder_, "long.wav"), IsEmpty());
    }
}

} // namespace
} // namespace velmo
