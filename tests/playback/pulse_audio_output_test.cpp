// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/pulse_audio_output.h"
#include "temp_path.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr int kBlock = 512;

// Until the condition holds, for a few seconds at most; answers whether it came to hold.
bool Eventually(const std::function<bool()>& condition) {
    for (auto waited = 0ms; waited < 5s; waited += 20ms) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

// A PulseAudio server of the test's own with a null sink, which this process's clients reach
// through PULSE_SERVER; nothing when pulseaudio is not installed.
class PrivateSoundServer {
public:
    PrivateSoundServer() : folder_(test::TempPath("pulse")), socket_(folder_ / "native") {
        fs::create_directories(folder_);
        const std::string protocol =
            "module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
            setenv("HOME", folder_.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                   "--use-pid-file=no", "-L", protocol.c_str(), "-L",
                   "module-null-sink sink_name=velmo_test", static_cast<char*>(nullptr));
            _exit(127);
        }
        running_ = Eventually([this] { return fs::exists(socket_) || Ended(); }) && !Ended();
        setenv("PULSE_SERVER", ("unix:" + socket_.string()).c_str(), 1);
        // The client's cookie stays out of the user's home.
        setenv("PULSE_COOKIE", (folder_ / "cookie").c_str(), 1);
    }
    ~PrivateSoundServer() {
        Stop();
        unsetenv("PULSE_SERVER");
        unsetenv("PULSE_COOKIE");
        fs::remove_all(folder_);
    }

    bool Running() const { return running_; }
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    // "yes" or "no" for the one stream, as pactl shows it; empty without pactl or a stream.
    std::string Corked() const {
        std::string corked;
        if (FILE* pactl = ::popen("pactl list sink-inputs 2>/dev/null", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, pactl) != nullptr) {
                const std::string text(line);
                if (const auto at = text.find("Corked: "); at != std::string::npos) {
                    corked = text.substr(at + 8, text.find_first_of("\n", at) - at - 8);
                }
            }
            ::pclose(pactl);
        }
        return corked;
    }

private:
    bool Ended() {
        return ::waitpid(pid_, nullptr, WNOHANG) == pid_ ? (pid_ = -1, true) : pid_ <= 0;
    }

    fs::path folder_;
    fs::path socket_;
    pid_t pid_ = -1;
    bool running_ = false;
};

class PulseAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.Running()) {
            GTEST_SKIP() << "pulseaudio is not installed";
        }
        output_ =
            PulseAudioOutput::Open(kRate, kBlock, [this](int frames, float* left, float* right) {
                std::fill_n(left, frames, sounding_ ? 0.1f : 0.0f);
                std::fill_n(right, frames, sounding_ ? 0.1f : 0.0f);
                renderPolicy_ = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
                ++blocks_;
                return sounding_.load();
            });
        ASSERT_NE(output_, nullptr);
    }
    void TearDown() override { output_.reset(); }

    // Whether no block is asked for during a while.
    bool AsksForNothing() {
        const long before = blocks_;
        std::this_thread::sleep_for(300ms);
        return blocks_ == before;
    }

    PrivateSoundServer server_;
    std::unique_ptr<PulseAudioOutput> output_;
    std::atomic<long> blocks_ = 0;
    std::atomic<bool> sounding_ = true;
    std::atomic<int> renderPolicy_ = -1;
};

// The stream is corked, and nothing rendered, from the start until a wake and again once the
// sound has been silent a while; each wake uncorks it.
TEST_F(PulseAudioOutputTest, IsCorkedWhileNothingSounds) {
    EXPECT_TRUE(AsksForNothing());
    EXPECT_EQ(blocks_, 0);
    EXPECT_NE(server_.Corked(), "no");

    for (int play = 0; play < 2; ++play) {
        const long before = blocks_;
        sounding_ = true;
        EXPECT_TRUE(output_->Wake());
        EXPECT_TRUE(Eventually([&] { return blocks_ > before + 20; })) << "play " << play;
        EXPECT_NE(server_.Corked(), "yes");

        sounding_ = false;
        EXPECT_TRUE(Eventually([&] { return AsksForNothing(); })) << "play " << play;
        EXPECT_NE(server_.Corked(), "no");
    }
}

// Whether this process may set a thread's policy itself (CAP_SYS_NICE or RLIMIT_RTPRIO), tried on
// a thread of its own.
bool MayRaiseThreads() {
    bool may = false;
    std::thread([&may] {
        const sched_param parameter{.sched_priority = 1};
        may = sched_setscheduler(0, SCHED_RR, &parameter) == 0;
    }).join();
    return may;
}

// Where the user may not, rtkit may still grant it, or the render goes on at normal priority.
TEST_F(PulseAudioOutputTest, RendersInRealTimeWhereTheUserMay) {
    EXPECT_TRUE(output_->Wake());
    // The wake renders the first blocks on its caller's thread, the rest come from the client's.
    ASSERT_TRUE(Eventually([&] { return blocks_ > 30; }));
    if (MayRaiseThreads()) {
        EXPECT_EQ(renderPolicy_, SCHED_RR);
    }
}

TEST_F(PulseAudioOutputTest, AWakeAfterTheServerWentAwayAnswersFalse) {
    server_.Stop();
    EXPECT_TRUE(Eventually([&] { return !output_->Wake(); }));
}

} // namespace
} // namespace velmo
