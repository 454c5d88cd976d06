// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <mutex>
#include <span>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmo::test {

// A JACK server of this test process alone (jackd's dummy driver, no sound card, no real-time
// rights), made the default one for every client the process and its children open. wait: the
// microseconds between periods; less than a period lasts runs the clock faster than real time.
class JackTestServer {
public:
    static constexpr std::uint32_t kRate = 48000;
    static constexpr std::uint32_t kPeriod = 256;

    explicit JackTestServer(std::uint32_t waitMicroseconds = kPeriod * 1'000'000ull / kRate)
        : name_("velmo_test_" + std::to_string(::getpid()) + "_" + std::to_string(++started_)) {
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        const std::string rate = std::to_string(kRate), period = std::to_string(kPeriod),
                          wait = std::to_string(waitMicroseconds);
        // Up when a client can open; libjack would print every failed try.
        jack_set_error_function([](const char*) {});
        // jackd 1 refuses to start while eight servers run on the machine (other programs' as
        // well): it is tried again for a while.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (!up_ && std::chrono::steady_clock::now() < deadline) {
            Start(rate, period, wait);
            for (int tries = 0; tries < 200 && !up_ && Running(); ++tries) {
                up_ = ClientOpens();
                if (!up_) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
            if (!up_) {
                Kill();
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        }
    }
    ~JackTestServer() { Kill(); }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    bool Up() const { return up_; }
    const std::string& Name() const { return name_; }

    // Stops the server as a debugger or a hung machine would, and lets it go on.
    void Pause() { ::kill(pid_, SIGSTOP); }
    void Continue() { ::kill(pid_, SIGCONT); }

    // A jackd that is told to end while it is still starting may miss the signal and wait on:
    // it is given a few seconds, then killed, so that no test waits for it for ever.
    void Kill() {
        if (pid_ > 0 && !End(pid_)) {
            // A server that does not end keeps its place among the eight: another of the same
            // name takes it over, and gives it up as it ends.
            const pid_t stuck = pid_;
            ::kill(stuck, SIGKILL);
            ::waitpid(stuck, nullptr, 0);
            Start("48000", "256", "5333");
            for (int tries = 0; tries < 100 && Running() && !ClientOpens(); ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (pid_ > 0 && !End(pid_)) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
        }
        pid_ = -1;
    }

private:
    void Start(const std::string& rate, const std::string& period, const std::string& wait) {
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test that dies leaves no server behind to count against jackd's limit of eight.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execlp("jackd", "jackd", "--no-realtime", "-n", name_.c_str(), "-d", "dummy", "-r",
                     rate.c_str(), "-p", period.c_str(), "-w", wait.c_str(), "-C", "0", "-P", "0",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // Ends the server as it ends itself; false when it is still there after a while.
    // The signal is sent again and again, since one that comes while jackd starts is lost.
    static bool End(pid_t pid) {
        ::kill(pid, SIGCONT); // a paused one first goes on
        for (int tries = 0; tries < 150; ++tries) {
            if (tries % 10 == 0) {
                ::kill(pid, SIGTERM);
            }
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // A jackd that dies while it starts breaks the probe's pipe: the write then fails instead of
    // ending the test. The disposition is put back after, so that the device tests still rest
    // on the program's own guard.
    static bool ClientOpens() {
        struct sigaction ignore {};
        struct sigaction previous {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous);
        jack_status_t status{};
        jack_client_t* probe = jack_client_open("probe", JackNoStartServer, &status);
        if (probe != nullptr) {
            jack_client_close(probe);
        }
        ::sigaction(SIGPIPE, &previous, nullptr);
        return probe != nullptr;
    }
    bool Running() {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) != 0) {
            pid_ = -1; // it ended (and is reaped)
        }
        return pid_ > 0;
    }

    static inline int started_ = 0;
    std::string name_;
    pid_t pid_ = -1;
    bool up_ = false;
};

// A JACK client with one MIDI input port, CLIENT:in, that keeps every message it receives with
// the frame it came at.
class JackRecorder {
public:
    struct Message {
        std::uint64_t frame;
        std::vector<std::uint8_t> bytes;
    };

    explicit JackRecorder(const std::string& name = "recorder") {
        jack_status_t status{};
        client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
        if (client_ == nullptr) {
            return;
        }
        port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        received_.reserve(100000);
        jack_set_process_callback(client_, &Process, this);
        jack_activate(client_);
    }
    ~JackRecorder() {
        if (client_ != nullptr) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    JackRecorder(const JackRecorder&) = delete;
    JackRecorder& operator=(const JackRecorder&) = delete;

    bool Ready() const { return port_ != nullptr; }
    std::string PortName() const { return jack_port_name(port_); }

    std::vector<Message> Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        received_.clear();
    }
    // Waits until count messages have come, or the time is up; answers what came.
    std::vector<Message> WaitFor(std::size_t count, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                if (received_.size() >= count) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Received();
    }
    std::uint64_t Now() const { return jack_frame_time(client_); }

private:
    static int Process(jack_nframes_t frames, void* data) {
        auto* recorder = static_cast<JackRecorder*>(data);
        void* buffer = jack_port_get_buffer(recorder->port_, frames);
        const jack_nframes_t start = jack_last_frame_time(recorder->client_);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        std::lock_guard lock(recorder->mutex_);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) == 0) {
                recorder->received_.push_back(
                    {std::uint64_t{start} + event.time,
                     std::vector<std::uint8_t>(event.buffer, event.buffer + event.size)});
            }
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::mutex mutex_;
    std::vector<Message> received_;
};

} // namespace velmo::test
