// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing a collection into the window: folders of 1,000 and 10,000 MIDI files of 20 KB, 50 to
// a folder, into an empty library and into one of 100,000 records (see large_library.h), from
// the request until the last copy is made and on the disk, beside `cp -r` of the same folder,
// alone and followed by a sync of its file system (`sync -f`), the floor of a copy that
// survives a power cut; and the 1,000 files
// brought in again, every record replaced. Each run also
// gives the longest time the window's event loop did not turn (longest_stall_ms), and the
// time per file.
//
//   bench_import --benchmark_filter=/10000/

#include "large_library.h"
#include "session/library_session.h"
#include "session/midi_import.h"
#include "silent_window_parts.h"
#include "ui/window/main_window.h"
#include "window_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace velmo {
namespace {

namespace fs = std::filesystem;

constexpr int kFileCounts[] = {1000, 10000};
constexpr int kLibrarySizes[] = {0, 100000};
constexpr int kFilesPerFolder = 50;
constexpr std::size_t kFileBytes = 20 * 1024;

// One collection per file count, written on first use and kept for the run.
fs::path Collection(int files) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[files];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        std::string bytes(kFileBytes, '\x01');
        bytes.replace(0, 4, "MThd");
        for (int i = 0; i < files; ++i) {
            // Appended rather than added up: GCC 12 warns wrongly of overlapping copies otherwise.
            const fs::path album =
                fs::path(folder->path().toStdString()) / "collection" /
                std::string("album ").append(std::to_string(i / kFilesPerFolder));
            fs::create_directories(album);
            std::ofstream(album / std::string("曲 ").append(std::to_string(i)).append(".mid"),
                          std::ios::binary)
                << bytes;
        }
    }
    return fs::path(folder->path().toStdString()) / "collection";
}

// The saved library of a size, kept for the run; each run starts from a copy of it.
fs::path StoredLibrary(int records) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[records];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        if (records > 0) {
            WriteLargeLibrary(folder->path().toStdString(), records);
        }
    }
    return folder->path().toStdString();
}

double Milliseconds(qint64 nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e6;
}

void WaitForImport(MainWindow& window) {
    do {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } while (window.Session().Imports().Busy());
}

// With again, the collection is brought in once before the timed run, which then replaces every
// record of it ("replace all").
void ImportFolder(benchmark::State& state, int files, int records, bool again) {
    const fs::path collection = Collection(files);
    double longestStall = 0;
    double totalMs = 0;
    for (auto _ : state) {
        QTemporaryDir dataFolder;
        const fs::path data = dataFolder.path().toStdString();
        if (records > 0) {
            fs::copy_file(StoredLibrary(records) / "Velmo.Dfm", data / "Velmo.Dfm");
        }
        SilentDevice device;
        AgreeingPrompter prompter;
        MainWindow window(prompter, device, data);
        window.show();
        // The window has drawn itself and laid out its views before the files come.
        QTest::qWait(300);

        if (again) {
            window.OpenFiles({QString::fromStdString(collection.string())});
            WaitForImport(window);
        }

        // A tick every millisecond; the longest gap between two is the longest stall.
        QElapsedTimer sinceTick;
        qint64 stall = 0;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });

        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticks.start();
        window.OpenFiles({QString::fromStdString(collection.string())});
        WaitForImport(window);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        totalMs += Milliseconds(clock.nsecsElapsed());
        ticks.stop();
        longestStall = std::max(longestStall, Milliseconds(stall));
        if (std::distance(fs::directory_iterator(data / "MidiFile"), fs::directory_iterator()) !=
            files) {
            state.SkipWithError("not every file was copied");
            return;
        }
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["per_file_ms"] = totalMs / static_cast<double>(state.iterations()) / files;
}

// `cp -r` of the same folder, for comparison, and with synced the sync of the copy's file system.
void CopyFolder(benchmark::State& state, int files, bool synced) {
    const fs::path collection = Collection(files);
    double totalMs = 0;
    for (auto _ : state) {
        QTemporaryDir target;
        QElapsedTimer clock;
        clock.start();
        QProcess cp;
        cp.start(
            QStringLiteral("cp"),
            {QStringLiteral("-r"), QString::fromStdString(collection.string()), target.path()});
        cp.waitForFinished(-1);
        if (synced) {
            QProcess sync;
            sync.start(QStringLiteral("sync"), {QStringLiteral("-f"), target.path()});
            sync.waitForFinished(-1);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        totalMs += Milliseconds(clock.nsecsElapsed());
    }
    state.counters["per_file_ms"] = totalMs / static_cast<double>(state.iterations()) / files;
}

void RegisterBenchmarks() {
    for (const int files : kFileCounts) {
        const std::string count = std::string("/").append(std::to_string(files));
        const int runs = files > 1000 ? 3 : 5;
        for (const bool synced : {false, true}) {
            benchmark::RegisterBenchmark(
                std::string(synced ? "CpAndSync" : "Cp").append(count).c_str(), CopyFolder, files,
                synced)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(runs);
        }
        for (const int records : kLibrarySizes) {
            benchmark::RegisterBenchmark(std::string("ImportFolder")
                                             .append(count)
                                             .append("/into/")
                                             .append(std::to_string(records))
                                             .c_str(),
                                         ImportFolder, files, records, false)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(runs);
        }
        // The same collection brought in a second time, replacing all of its records.
        if (files == 1000) {
            benchmark::RegisterBenchmark("ReplaceFolder/1000/into/100000", ImportFolder, files,
                                         100000, true)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(runs);
        }
    }
}

} // namespace
} // namespace velmo

int main(int argc, char** argv) {
    return velmo::RunWindowBenchmarks(argc, argv, velmo::RegisterBenchmarks);
}
