// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the media device: how fast it renders compared with FluidSynth's own fast render
// (fluidsynth -F) on the same file and SoundFont, how soon a play or a resume is rendered
// when the sound stream was given up before (with the play's samples resident, still to be read,
// or to be read from the disk), and the longest block while plays follow each other with samples
// read on demand, on an idle machine and under stress-ng --cpu.
#include "playback/fluid_media_device.h"
#include "playback/manual_audio_output.h"
#include "playback/paced_silent_output.h"
#include "playback/realtime_scheduling.h"
#include "playback/system_audio_output.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kFile = fs::path(VELMO_TEST_DATA_DIR) / "train_filled_with_cash.mid";
const fs::path kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

class DropNotices final : public NoticePoster {
public:
    void Post(std::function<void()>) override {}
};

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_DeviceRender(benchmark::State& state) {
    const fs::path& soundFont = kSoundFonts[state.range(0)];
    DropNotices notices;
    ManualAudioOutput* output = nullptr;
    FluidMediaDevice device(notices, {soundFont}, [&output](fluid_settings_t*, RenderFunction r) {
        auto manual = std::make_unique<ManualAudioOutput>(std::move(r));
        output = manual.get();
        return manual;
    });
    device.SetFileName(kFile.string());
    device.Open();
    std::vector<float> left(FluidMediaDevice::kBlockFrames), right(FluidMediaDevice::kBlockFrames);
    double audioSeconds = 0;
    double renderSeconds = 0;
    for (auto _ : state) {
        device.SeekToStart();
        device.Play();
        const auto start = Clock::now();
        std::uint64_t frames = 0;
        while (device.IsPlaying()) {
            output->Render(left, right);
            frames += left.size();
        }
        const double elapsed = Seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        renderSeconds += elapsed;
        audioSeconds += static_cast<double>(frames) / FluidMediaDevice::kSampleRate;
    }
    state.counters["real_time_factor"] = audioSeconds / renderSeconds;
    state.SetLabel(soundFont.filename().string());
}
BENCHMARK(BM_DeviceRender)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// fluidsynth -F on the same file, less the same command on a short file: what remains is the
// rendering alone, without starting the program and loading the SoundFont.
void BM_FluidsynthFastRender(benchmark::State& state) {
    const fs::path& soundFont = kSoundFonts[state.range(0)];
    const fs::path wav = fs::temp_directory_path() / "velmo_bench_fluidsynth.wav";
    const fs::path tinyFile = fs::temp_directory_path() / "velmo_bench_one_note.mid";
    {
        // One quarter note at 96 ticks per quarter.
        const unsigned char oneNote[] = {'M',  'T',  'h',  'd', 0,    0,    0,    6,    0,
                                         0,    0,    1,    0,   96,   'M',  'T',  'r',  'k',
                                         0,    0,    0,    12,  0,    0x90, 0x3C, 0x64, 0x60,
                                         0x80, 0x3C, 0x00, 0,   0xFF, 0x2F, 0};
        std::ofstream(tinyFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(oneNote), sizeof oneNote);
    }
    auto run = [&](const fs::path& midi) {
        const std::string command = "fluidsynth -ni -q -r 44100 -F " + wav.string() + " " +
                                    soundFont.string() + " " + midi.string() + " >/dev/null 2>&1";
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("fluidsynth could not be run");
        }
        return Clock::now() - start;
    };
    double audioSeconds = 0;
    double renderSeconds = 0;
    for (auto _ : state) {
        const auto shortRun = run(tinyFile);
        const double shortAudio =
            static_cast<double>(fs::file_size(wav) - 44) / 4 / FluidMediaDevice::kSampleRate;
        const auto fullRun = run(kFile);
        const double fullAudio =
            static_cast<double>(fs::file_size(wav) - 44) / 4 / FluidMediaDevice::kSampleRate;
        // Both runs render; the difference in time pays for the difference in audio.
        const double elapsed = Seconds(fullRun - shortRun);
        state.SetIterationTime(std::max(elapsed, 1e-9));
        renderSeconds += elapsed;
        audioSeconds += fullAudio - shortAudio;
    }
    fs::remove(wav);
    fs::remove(tinyFile);
    state.counters["real_time_factor"] = audioSeconds / renderSeconds;
    state.SetLabel(soundFont.filename().string());
}
BENCHMARK(BM_FluidsynthFastRender)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Watches the blocks an output asks of the device: when the first block of a play is rendered
// (the first that moves its position on: those before it wait for the play's samples), and when
// the output has given its stream up after the silence.
class BlockWatch {
public:
    RenderFunction Wrap(RenderFunction render) {
        return [this, render](int frames, float* left, float* right) {
            const bool sounding = render(frames, left, right);
            std::lock_guard lock(mutex_);
            if (waiting_ && device_->IsPlaying() &&
                device_->PositionMilliseconds() != startPosition_) {
                waiting_ = false;
                firstBlock_ = Clock::now();
                changed_.notify_all();
            }
            // The output gives its stream up after the same count of silent frames.
            released_ = silence_.Add(sounding, frames);
            if (released_) {
                changed_.notify_all();
            }
            return sounding;
        };
    }
    void Watch(FluidMediaDevice& device) { device_ = &device; }

    void WaitUntilReleased() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return released_; });
    }
    // Runs the command and answers the time from it to the first block of the play.
    double SecondsToFirstBlock(const std::function<void()>& command) {
        const auto start = Clock::now();
        {
            std::lock_guard lock(mutex_);
            startPosition_ = device_->PositionMilliseconds();
            waiting_ = true;
            released_ = false;
            silence_.Reset();
        }
        command();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !waiting_; });
        return Seconds(firstBlock_ - start);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    FluidMediaDevice* device_ = nullptr;
    bool waiting_ = false;
    std::uint64_t startPosition_ = 0;
    Clock::time_point firstBlock_;
    SilenceCount silence_;
    bool released_ = true; // a new output holds no stream
};

// The outputs a play may start: 0 the silent real-time output this machine falls back to, 1 the
// desktop's sound (PulseAudio when a server runs).
AudioOutputFactory OutputOfKind(int kind, BlockWatch& watch) {
    return [kind, &watch](fluid_settings_t* settings, RenderFunction render) {
        if (kind == 0) {
            return std::unique_ptr<AudioOutput>(std::make_unique<PacedSilentOutput>(
                FluidMediaDevice::kSampleRate, FluidMediaDevice::kBlockFrames,
                watch.Wrap(std::move(render))));
        }
        return OpenSystemAudioOutput(settings, watch.Wrap(std::move(render)));
    };
}

const char* OutputLabel(int kind) {
    return kind == 0 ? "silent output" : "system output";
}

// Times start commands on a device whose stream was given up before each: halt, wait for the
// output to give its stream up, then from the start command to the first block of the play.
struct FirstBlockCase {
    void (*prepare)(FluidMediaDevice&);
    void (*halt)(FluidMediaDevice&);
    void (*start)(FluidMediaDevice&);
};

// The SoundFont out of the page cache, so that what is read of it next comes from the disk.
void DropFromPageCache(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    }
}

// range(1): 1 when the samples of the play are kept resident, 0 when they go as soon as the
// play halts and must be read again for the next, 2 when they must be read from the disk.
void TimeFirstBlocks(benchmark::State& state, const FirstBlockCase& measured) {
    DropNotices notices;
    BlockWatch watch;
    FluidDeviceOptions options;
    const bool fromDisk = state.range(1) == 2;
    if (state.range(1) != 1) {
        options.keepSamples = std::chrono::milliseconds(0);
    }
    FluidMediaDevice device(notices, {kSoundFonts[1]},
                            OutputOfKind(static_cast<int>(state.range(0)), watch), options);
    watch.Watch(device);
    device.SetFileName(kFile.string());
    measured.prepare(device);
    double worst = 0;
    for (auto _ : state) {
        measured.halt(device);
        watch.WaitUntilReleased();
        while (state.range(1) != 1 && device.KeptPresetCount() != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fromDisk) {
            DropFromPageCache(kSoundFonts[1]);
        }
        const double latency = watch.SecondsToFirstBlock([&] { measured.start(device); });
        worst = std::max(worst, latency);
        state.SetIterationTime(latency);
    }
    device.Close();
    state.counters["worst_ms"] = worst * 1000;
    state.SetLabel(std::string(OutputLabel(static_cast<int>(state.range(0)))) +
                   (state.range(1) == 1 ? ", samples resident"
                    : fromDisk          ? ", samples read from the disk"
                                        : ", samples read first"));
}

// From the play command of a stopped device (open and play, as the window gives it).
void BM_PlayToFirstBlock(benchmark::State& state) {
    TimeFirstBlocks(state, {[](FluidMediaDevice& device) { device.Open(); },
                            [](FluidMediaDevice& device) {
                                device.Stop();
                                device.SeekToStart();
                            },
                            [](FluidMediaDevice& device) {
                                device.Open();
                                device.Play();
                            }});
}

// From the play command that resumes a paused file.
void BM_ResumeToFirstBlock(benchmark::State& state) {
    TimeFirstBlocks(state, {[](FluidMediaDevice& device) {
                                device.Open();
                                device.Play();
                                std::this_thread::sleep_for(std::chrono::seconds(1));
                            },
                            [](FluidMediaDevice& device) { device.Pause(); },
                            [](FluidMediaDevice& device) { device.Play(); }});
}

BENCHMARK(BM_PlayToFirstBlock)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayToFirstBlock)
    ->Args({0, 2})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResumeToFirstBlock)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576;
}

// The memory the device holds with the large SoundFont: once it is ready and has played nothing,
// and once it has played a file, its samples read on demand (range(0) 1) or all as it loads (0).
// Each is measured on its own, its samples freed before the next.
void BM_ResidentBeforeAndAfterAPlay(benchmark::State& state) {
    const bool onDemand = state.range(0) != 0;
    double before = 0, idle = 0, played = 0;
    for (auto _ : state) {
        before = ResidentMegabytes();
        DropNotices notices;
        ManualAudioOutput* output = nullptr;
        FluidMediaDevice device(notices, {kSoundFonts[1]},
                                [&output](fluid_settings_t*, RenderFunction render) {
                                    auto manual =
                                        std::make_unique<ManualAudioOutput>(std::move(render));
                                    output = manual.get();
                                    return manual;
                                },
                                {.samplesOnDemand = onDemand});
        device.WaitUntilReady();
        idle = ResidentMegabytes() - before;
        device.SetFileName(kFile.string());
        device.Open();
        device.Play();
        std::vector<float> left(FluidMediaDevice::kBlockFrames),
            right(FluidMediaDevice::kBlockFrames);
        for (int block = 0;
             block < 20 * FluidMediaDevice::kSampleRate / FluidMediaDevice::kBlockFrames; ++block) {
            output->Render(left, right);
        }
        played = ResidentMegabytes() - before;
    }
    state.counters["idle_MB"] = idle;
    state.counters["after_play_MB"] = played;
    state.SetLabel(onDemand ? "samples on demand" : "all samples loaded");
}
BENCHMARK(BM_ResidentBeforeAndAfterAPlay)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// stress-ng --cpu on every core, for as long as it lives.
class CpuLoad {
public:
    CpuLoad() {
        const std::string cores = std::to_string(std::thread::hardware_concurrency());
        char* arguments[] = {const_cast<char*>("stress-ng"), const_cast<char*>("--cpu"),
                             const_cast<char*>(cores.c_str()), const_cast<char*>("--quiet"),
                             nullptr};
        if (posix_spawnp(&pid_, "stress-ng", nullptr, nullptr, arguments, environ) != 0) {
            pid_ = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // its workers start
    }
    ~CpuLoad() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

// The longest block while three files play one after the other, each opened while the last one
// still rings, as an album plays: with samples read on demand each open reads presets the last
// file did not use, and lets those go that it does not use. range(0): 1 on demand, 0 all samples
// loaded; range(1): 1 under stress-ng --cpu. The render thread runs in real time where allowed,
// as the PulseAudio output's does.
void BM_WorstBlockAcrossPlays(benchmark::State& state) {
    const bool onDemand = state.range(0) != 0;
    std::unique_ptr<CpuLoad> load;
    if (state.range(1) != 0) {
        load = std::make_unique<CpuLoad>();
        if (!load->Running()) {
            state.SkipWithError("stress-ng could not be started");
            return;
        }
    }
    std::mutex mutex;
    double worst = 0;
    bool realtime = false;
    DropNotices notices;
    FluidDeviceOptions options{.samplesOnDemand = onDemand,
                               .keepSamples = std::chrono::milliseconds(0)};
    FluidMediaDevice device(
        notices, {kSoundFonts[1]},
        [&](fluid_settings_t*, RenderFunction render) {
            return std::make_unique<PacedSilentOutput>(
                FluidMediaDevice::kSampleRate, FluidMediaDevice::kBlockFrames,
                [&, render, first = true](int frames, float* left, float* right) mutable {
                    if (first) {
                        first = false;
                        realtime = ProcessRealtimeScheduling().Raise(::gettid(), 60);
                    }
                    const auto start = Clock::now();
                    const bool sounding = render(frames, left, right);
                    const double took = Seconds(Clock::now() - start);
                    std::lock_guard lock(mutex);
                    worst = std::max(worst, took);
                    return sounding;
                });
        },
        options);
    device.WaitUntilReady();
    const fs::path data(VELMO_TEST_DATA_DIR);
    double worstOfAll = 0; // of every iteration, not only the last
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            worst = 0;
        }
        for (const char* file :
             {"train_filled_with_cash.mid", "coconut_run2.mid", "ultimate_run.mid"}) {
            device.SetFileName((data / file).string());
            device.Open();
            device.Play();
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        device.Stop();
        std::lock_guard lock(mutex);
        state.SetIterationTime(worst);
        worstOfAll = std::max(worstOfAll, worst);
    }
    constexpr double period =
        static_cast<double>(FluidMediaDevice::kBlockFrames) / FluidMediaDevice::kSampleRate;
    state.counters["worst_block_ms"] = worstOfAll * 1000;
    state.counters["worst_over_period"] = worstOfAll / period;
    state.SetLabel(std::string(onDemand ? "samples on demand" : "all samples loaded") +
                   (load ? ", stress-ng --cpu" : ", idle machine") +
                   (realtime ? ", real-time thread" : ", normal thread"));
}
BENCHMARK(BM_WorstBlockAcrossPlays)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmo

BENCHMARK_MAIN();
