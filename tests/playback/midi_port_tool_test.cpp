// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-tool's midi ports and midi play, run as the program, on a JACK server of the test's own.
#include "jack_test_server.h"
#include "smf_bytes.h"
#include "temp_path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Bytes;
using test::JackRecorder;
using test::JackTestServer;

// The path comes from a macro that has to be defined when the test is compiled. It serves both as
// the program to run and as its argv[0].
const fs::path kTool = VELMO_TOOL_PATH;
const std::string kTryHelp = "Try 'velmo-tool --help' for more information.\n";

// A file that cannot be opened reads as an empty string, because the iterators meet the end at
// once.
std::string Contents(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// velmo-tool started with the given words, its output kept in files.
class ToolProcess {
public:
    // Each process writes to the same two files in the folder, so two of them must not run there
    // at the same time. The child never gets back to the test code: either execv replaces it or
    // _exit ends it with 127, which Wait would report as 127 << 8.
    ToolProcess(const std::vector<std::string>& args, const fs::path& folder,
                const std::string& portVariable = {})
        : out_(folder / "out.txt"), err_(folder / "err.txt") {
        pid_ = ::fork();
        if (pid_ == 0) {
            // O_TRUNC matters because the tests start one process after another in the same
            // folder; without it, the tail of a longer earlier output could remain.
            const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            // An empty portVariable removes the variable, so that a port set in the environment of
            // whoever runs the tests cannot decide where the tool plays.
            if (portVariable.empty()) {
                ::unsetenv("VELMO_MIDI_PORT");
            } else {
                ::setenv("VELMO_MIDI_PORT", portVariable.c_str(), 1);
            }
            std::signal(SIGINT, SIG_DFL); // as in a terminal, whatever ran the tests
            std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            // execv reads the words up to a null pointer, so this has to be the last element.
            argv.push_back(nullptr);
            ::execv(kTool.c_str(), argv.data());
            ::_exit(127);
        }
    }
    // Kills and collects a child that no Wait saw end. ended_ keeps it from signalling a pid the
    // system may have given away again, and pid_ > 0 excludes a failed fork, where kill(-1) would
    // reach every process the user may signal.
    ~ToolProcess() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    // The wait status, or -1 when the program is still running after limit.
    int Wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes waitpid answer 0 while the child runs, so this polls every 5 ms until
            // the deadline. Success also collects the child, which ended_ records for the
            // destructor.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // The text is complete once the program has ended, so the tests call Wait first.
    std::string Out() const { return Contents(out_); }
    std::string Err() const { return Contents(err_); }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

class MidiPortTool : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, but TearDown still runs;
        // remove_all accepts a folder that was not created.
        ASSERT_TRUE(server_.Up()) << "jackd (package jackd1) did not start";
        ASSERT_TRUE(recorder_.Ready());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Two quarter notes at 120 bpm after a program change: one second.
    fs::path TwoNotes() {
        // The header gives 96 ticks per quarter and 0x60 is 96 ticks, so each note lasts 500 ms at
        // the default tempo. One play sends five messages: the program change, two note-ons and
        // two note-offs.
        const Bytes bytes = test::Join(
            {test::Header(0, 1, 96),
             test::Track(test::Join({{0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C,
                                      0x00, 0x00, 0x90, 0x3E, 0x64, 0x60, 0x80, 0x3E, 0x00},
                                     test::kEndOfTrack}))});
        const fs::path path = folder_ / "two notes.mid";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before a tool is started on it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Members are built in this order and destroyed in reverse, so the server exists for the whole
    // life of the recorder.
    JackTestServer server_;
    JackRecorder recorder_;
    fs::path folder_ = test::TempPath("midi_port_tool");
};

TEST_F(MidiPortTool, PortsListsEveryMidiInputOfTheServer) {
    JackRecorder other("module");
    ToolProcess tool({"midi", "ports"}, folder_);
    EXPECT_EQ(tool.Wait(5s), 0) << tool.Err();
    EXPECT_EQ(tool.Out(), "jack:recorder:in\njack:module:in\n");
}

TEST_F(MidiPortTool, PlayPlaysEachFileThroughThePortShowingTheElapsedTime) {
    const fs::path file = TwoNotes();
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string variable;
        // Ten is two plays of the five messages of TwoNotes. In the first case the variable names
        // a port that does not exist, so success shows that --port takes precedence.
        std::size_t received; // by the port
    } cases[] = {
        {"--port",
         {"midi", "play", "--port", "jack:recorder:in", file, file},
         "jack:nobody:in",
         10},
        {"VELMO_MIDI_PORT", {"midi", "play", file, file}, "jack:recorder:in", 10},
        {"the built-in synthesizer", {"midi", "play", file, file}, "", 0},
    };
    for (const auto& c : cases) {
        recorder_.Clear();
        ToolProcess tool(c.args, folder_, c.variable);
        EXPECT_EQ(tool.Wait(10s), 0) << c.name << ": " << tool.Err();
        // Each file's name, then the time once a second from the start, and at the end.
        std::istringstream lines(tool.Out());
        std::string line;
        for (int played = 0; played < 2; ++played) {
            ASSERT_TRUE(std::getline(lines, line));
            EXPECT_EQ(line, "playing: " + file.string()) << c.name;
            std::vector<std::string> times;
            // Lines starting with 'e' belong to the current file; the 'p' of the next "playing:"
            // line ends the group.
            while (lines.peek() == 'e' && std::getline(lines, line)) {
                times.push_back(line);
            }
            ASSERT_GE(times.size(), 2u) << c.name;
            EXPECT_EQ(times.front(), "elapsed: 00:00 of 00:01") << c.name;
            EXPECT_EQ(times.back(), "elapsed: 00:01 of 00:01") << c.name;
            EXPECT_LE(times.size(), 3u) << c.name;
        }
        EXPECT_FALSE(std::getline(lines, line)) << line;
        EXPECT_EQ(tool.Err(), "") << c.name;
        EXPECT_EQ(recorder_.Received().size(), c.received) << c.name;
    }
}

TEST_F(MidiPortTool, AnEndingSignalStopsThePlayWithEveryNoteReleased) {
    const fs::path file = TwoNotes();
    for (const int signal : {SIGINT, SIGTERM}) {
        recorder_.Clear();
        ToolProcess tool({"midi", "play", "--port", "jack:recorder:in", file}, folder_);
        // The first two messages are both due at time 0 and the first note-off at 500 ms, so the
        // signal has to take effect in between for the count below to hold: 2 messages, then 16
        // channels times 3 controllers.
        ASSERT_GE(recorder_.WaitFor(2, 5s).size(), 2u) << "the play never started";
        tool.Signal(signal);
        const int status = tool.Wait(5s);
        // The tool must die of the signal itself; an ordinary exit, whatever its code, fails here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        const std::vector<JackRecorder::Message> received = recorder_.Received();
        // The program change and the first note, then the release of every channel.
        ASSERT_EQ(received.size(), 2u + 48u) << signal;
        EXPECT_EQ(received[2].bytes, (Bytes{0xB0, 120, 0}));
        EXPECT_EQ(received.back().bytes, (Bytes{0xBF, 121, 0}));
    }
}

TEST_F(MidiPortTool, APortThatCannotBeReachedOrWrongWordsEndThePlayAtOnce) {
    const std::string file = TwoNotes().string();
    const std::string missing = (folder_ / "missing.mid").string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"midi", "play", "--port", "jack:nobody:in", file},
         1,
         "velmo-tool: MIDI ポート jack:nobody:in に接続できません。そのポートが見つかりません。 / "
         "cannot reach the MIDI port jack:nobody:in: there is no such port\n"},
        {{"midi", "play", "--port", "jack:recorder:in", missing, file},
         1,
         "velmo-tool: " + missing + ": MIDI ファイルが見つかりません。 / cannot open " + missing +
             ": No such file or directory\n"},
        {{"midi", "play", "--port", "jack:recorder:in"},
         2,
         "velmo-tool: 'midi play' の引数が違います: ファイル名は 1 つ以上です (0 つあります) / "
         "wrong arguments for 'midi play': it takes at least 1 file, not 0\n"
         "Usage: velmo-tool midi play [--port PORT] FILE...\n" +
             kTryHelp},
        {{"midi", "play", file, "--port"},
         2,
         "velmo-tool: 'midi play' の引数が違います: --port にはポートが要ります / wrong arguments "
         "for 'midi play': --port needs a port\n"
         "Usage: velmo-tool midi play [--port PORT] FILE...\n" +
             kTryHelp},
        {{"midi", "ports", file},
         2,
         "velmo-tool: 'midi ports' の引数が違います: ファイル名は 0 つです (1 つあります) / wrong "
         "arguments for 'midi ports': it takes 0 files, not 1\n"
         "Usage: velmo-tool midi ports\n" +
             kTryHelp},
    };
    for (const auto& c : cases) {
        ToolProcess tool(c.args, folder_);
        // A normal exit keeps its code in the second byte of the wait status, so code 2 arrives as
        // 512. The table expects 1 for a port or file that cannot be reached and 2, with the usage
        // text, for wrong words.
        EXPECT_EQ(tool.Wait(5s), c.status << 8) << c.err;
        EXPECT_EQ(tool.Err(), c.err);
    }
}

} // namespace
} // namespace velmo
