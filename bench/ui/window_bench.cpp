// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with libraries shaped like a user's (see large_library.h), of 100,000 and
// 1,000,000 records: start to the first frame, resident memory and the close through
// velmo_startup_probe; reading the database alone through velmo-tool; and every album and record
// command, from the handler's start until both views have been repainted.
//
// Every benchmark's name ends with its library size, so one size can be run alone:
//   bench_window --benchmark_filter=/100000/

#include "large_library.h"
#include "library/albums.h"
#include "playback/media_device.h"
#include "session/database_autosave.h"
#include "session/library_session.h"
#include "session/prompter.h"
#include "silent_window_parts.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/main_window.h"
#include "ui/window/record_list_model.h"
#include "ui/window/record_list_widget.h"
#include "window_bench_main.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace velmo {
namespace {

constexpr int kSizes[] = {100000, 1000000};

// The helper programs; VELMO_STARTUP_PROBE and VELMO_TOOL in the environment name other builds.
QString HelperProgram(const char* variable, const char* built) {
    const QString named = qEnvironmentVariable(variable);
    return named.isEmpty() ? QString::fromUtf8(built) : named;
}

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One data folder per size, written on first use and kept for the whole run. The window
// benchmarks change their library in memory only; the close saves the same library again.
QString LibraryFolder(int records) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[records];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        WriteLargeLibrary(folder->path().toStdString(), records);
    }
    return folder->path();
}

// The one open window: a data module's name is unique among the living ones, so only one window
// is open at a time.
struct OpenWindow {
    int records = 0;
    SilentDevice device;
    AgreeingPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

std::unique_ptr<OpenWindow>& CurrentWindow() {
    static std::unique_ptr<OpenWindow> window;
    return window;
}

void RepaintViews(MainWindow& window) {
    QCoreApplication::processEvents();
    window.Controls().albumTree->viewport()->repaint();
    window.Controls().recordList->viewport()->repaint();
}

MainWindow& WindowFor(int records) {
    auto& open = CurrentWindow();
    if (!open || open->records != records) {
        open.reset();
        const QString folder = LibraryFolder(records);
        open = std::make_unique<OpenWindow>();
        open->records = records;
        open->window =
            std::make_unique<MainWindow>(open->prompter, open->device, folder.toStdString());
        // The commands change the library in memory only; saves run when a benchmark asks.
        open->window->Session().Autosave()->SetDelays(std::chrono::hours(1), std::chrono::hours(1));
        open->window->show();
        RepaintViews(*open->window);
    }
    return *open->window;
}

void SelectTreeNode(MainWindow& window, int albumRow, int entryRow) {
    const QModelIndex album = window.AlbumNodes().index(albumRow, 0);
    window.Controls().albumTree->setCurrentIndex(
        entryRow < 0 ? album : window.AlbumNodes().index(entryRow, 0, album));
}

void SelectRecordRow(MainWindow& window, int row) {
    window.Controls().recordList->setCurrentIndex(window.RecordEntries().index(row));
}

// Selects the record of the first album's first entry, which the album search then finds.
void SelectRecordOfFirstEntry(MainWindow& window) {
    const QModelIndex album = window.AlbumNodes().index(0, 0);
    const std::int32_t id = AlbumTreeModel::NodeData(window.AlbumNodes().index(0, 0, album));
    for (int row = 0; row < window.RecordEntries().rowCount(); ++row) {
        if (window.RecordEntries().EntryData(row) == id) {
            SelectRecordRow(window, row);
            return;
        }
    }
}

// One command: prepare runs untimed before each run of the handler.
struct Command {
    const char* name;
    std::function<void(MainWindow&)> prepare;
    std::function<void(MainWindow&)> handler;
};

const Command kCommands[] = {
    {"NewAlbum", nullptr, [](MainWindow& window) { window.NewAlbum(); }},
    {"RenameAlbum", [](MainWindow& window) { SelectTreeNode(window, 1, -1); },
     [](MainWindow& window) { window.EditAlbumNode(); }},
    {"DeleteAlbum", [](MainWindow& window) { SelectTreeNode(window, 2, -1); },
     [](MainWindow& window) { window.DeleteAlbumNode(); }},
    {"DeleteEntry", [](MainWindow& window) { SelectTreeNode(window, 1, 3); },
     [](MainWindow& window) { window.DeleteAlbumNode(); }},
    {"DeleteRecord", [](MainWindow& window) { SelectRecordRow(window, 5); },
     [](MainWindow& window) { window.DeleteSelectedRecord(); }},
    // What the drop handler does once the tree has named its target: the focused record is
    // appended to the album and the tree rebuilt. A drop itself needs a platform that drags.
    {"DropRecordOnAlbum", [](MainWindow& window) { SelectRecordRow(window, 7); },
     [](MainWindow& window) {
         const QModelIndex album = window.AlbumNodes().index(3, 0);
         AddAlbumEntry(window.Session().Content(), AlbumTreeModel::NodeData(album),
                       *window.Controls().recordList->FocusedData());
         window.RefreshAlbumTree();
     }},
    {"MoveEntryDown", [](MainWindow& window) { SelectTreeNode(window, 1, 10); },
     [](MainWindow& window) { window.MoveAlbumNodeDown(); }},
    {"MoveAlbumUp", [](MainWindow& window) { SelectTreeNode(window, 5, -1); },
     [](MainWindow& window) { window.MoveAlbumNodeUp(); }},
    {"ExpandAll", [](MainWindow& window) { window.CollapseAllAlbums(); },
     [](MainWindow& window) { window.ExpandAllAlbums(); }},
    {"CollapseAll", [](MainWindow& window) { window.ExpandAllAlbums(); },
     [](MainWindow& window) { window.CollapseAllAlbums(); }},
    {"AlbumSearch", [](MainWindow& window) { SelectRecordOfFirstEntry(window); },
     [](MainWindow& window) { window.ShowAlbumsHoldingRecord(); }},
    {"ShowAllAlbums", nullptr, [](MainWindow& window) { window.ShowAllAlbums(); }},
    {"ShowAllRecords", nullptr, [](MainWindow& window) { window.ShowAllRecords(); }},
    {"Selection", nullptr,
     [](MainWindow& window) {
         auto& prompter = static_cast<AgreeingPrompter&>(window.Prompt());
         prompter.selection = TSelection{{true, false, true}, "", "歌"};
         window.SelectRecords();
     }},
    {"Sort", nullptr,
     [](MainWindow& window) {
         auto& prompter = static_cast<AgreeingPrompter&>(window.Prompt());
         prompter.order.Ascending = !prompter.order.Ascending;
         window.SortRecords();
     }},
};

void RunCommand(benchmark::State& state, const Command& command, int records) {
    MainWindow& window = WindowFor(records);
    for (auto _ : state) {
        state.PauseTiming();
        if (command.prepare) {
            command.prepare(window);
        }
        RepaintViews(window);
        state.ResumeTiming();
        command.handler(window);
        RepaintViews(window);
    }
    state.counters["albums"] = window.AlbumNodes().rowCount();
    state.counters["records"] = window.RecordEntries().rowCount();
}

// A user's change saved in the background: the longest time one turn of the event loop took,
// which is how long input waits at most, from the change until the save is on disk.
void AutosaveStall(benchmark::State& state, int records) {
    MainWindow& window = WindowFor(records);
    DatabaseAutosave& saves = *window.Session().Autosave();
    saves.SetDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    const std::int32_t album = AlbumTreeModel::NodeData(window.AlbumNodes().index(0, 0));
    double longestTurn = 0;
    double untilOnDisk = 0;
    int change = 0;
    for (auto _ : state) {
        const long long changed = MonotonicNanoseconds();
        RenameAlbum(window.Session().Content(), album, "ベンチ " + std::to_string(++change));
        long long turnsLongest = 0;
        while (saves.HasUnsavedChanges()) {
            const long long started = MonotonicNanoseconds();
            QCoreApplication::processEvents();
            turnsLongest = std::max(turnsLongest, MonotonicNanoseconds() - started);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double onDisk = static_cast<double>(MonotonicNanoseconds() - changed) / 1e9;
        longestTurn = std::max(longestTurn, static_cast<double>(turnsLongest) / 1e9);
        untilOnDisk = std::max(untilOnDisk, onDisk);
        state.SetIterationTime(static_cast<double>(turnsLongest) / 1e9);
    }
    state.counters["longest_turn_ms"] = longestTurn * 1e3;
    state.counters["until_on_disk_ms"] = untilOnDisk * 1e3;
    saves.SetDelays(std::chrono::hours(1), std::chrono::hours(1));
}

// The close's save, which the window waits for: made and written on the event loop's thread.
void CloseSave(benchmark::State& state, int records) {
    MainWindow& window = WindowFor(records);
    for (auto _ : state) {
        window.Session().Autosave()->SaveNow();
    }
}

// Runs the probe over the library and waits for its end; fills what it reported.
struct ProbeRun {
    long long started = 0;
    long long firstFrame = 0;
    long long closeRequest = 0;
    long long ended = 0;
    double rssKb = 0;
    double hwmKb = 0;
};

ProbeRun RunProbe(const QString& folder, const QString& mode) {
    ProbeRun run;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{folder};
    if (!mode.isEmpty()) {
        arguments << mode;
    }
    run.started = MonotonicNanoseconds();
    probe.start(HelperProgram("VELMO_STARTUP_PROBE", VELMO_STARTUP_PROBE), arguments);
    while (probe.state() != QProcess::NotRunning) {
        probe.waitForReadyRead(100);
        while (probe.canReadLine()) {
            const QList<QByteArray> words = probe.readLine().trimmed().split(' ');
            if (words.size() != 2) {
                continue;
            }
            if (words[0] == "first_frame_ns") {
                run.firstFrame = words[1].toLongLong();
            } else if (words[0] == "close_request_ns") {
                run.closeRequest = words[1].toLongLong();
            } else if (words[0] == "rss_kb") {
                run.rssKb = words[1].toDouble();
            } else if (words[0] == "hwm_kb") {
                run.hwmKb = words[1].toDouble();
            }
        }
    }
    run.ended = MonotonicNanoseconds();
    return run;
}

void StartToFirstFrame(benchmark::State& state, int records) {
    const QString folder = LibraryFolder(records);
    ProbeRun run;
    for (auto _ : state) {
        run = RunProbe(folder, {});
        if (run.firstFrame == 0) {
            state.SkipWithError("the probe reported no first frame");
            return;
        }
        state.SetIterationTime(static_cast<double>(run.firstFrame - run.started) / 1e9);
    }
    state.counters["rss_MB"] = run.rssKb / 1024.0;
    state.counters["peak_rss_MB"] = run.hwmKb / 1024.0;
}

// mode: --close, or --sort-and-close for a library whose records were ordered during the run.
void CloseToExit(benchmark::State& state, int records, const char* mode) {
    const QString folder = LibraryFolder(records);
    for (auto _ : state) {
        const ProbeRun run = RunProbe(folder, QString::fromUtf8(mode));
        if (run.closeRequest == 0) {
            state.SkipWithError("the probe reported no close request");
            return;
        }
        state.SetIterationTime(static_cast<double>(run.ended - run.closeRequest) / 1e9);
    }
}

// The data folder of the library of that size (none for 0: a fresh database) with the
// SoundFont placed in it, which the window then uses.
QString FolderWithSoundFont(int records, const QString& soundFont) {
    static std::map<std::pair<int, QString>, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[{records, soundFont}];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        if (records > 0) {
            const QString database = QStringLiteral("/Velmo.Dfm");
            QFile::link(LibraryFolder(records) + database, folder->path() + database);
        }
        QFile::link(soundFont,
                    folder->path() + QStringLiteral("/") + QFileInfo(soundFont).fileName());
    }
    return folder->path();
}

// Resident memory of a window that has shown and played nothing, with a large SoundFont and a
// small one: the difference is what the SoundFont's samples cost while nothing plays.
void IdleMemory(benchmark::State& state, int records, const char* soundFont) {
    const QString folder = FolderWithSoundFont(records, QString::fromUtf8(soundFont));
    ProbeRun run;
    for (auto _ : state) {
        run = RunProbe(folder, {});
    }
    state.counters["rss_MB"] = run.rssKb / 1024.0;
    state.SetLabel(QFileInfo(QString::fromUtf8(soundFont)).fileName().toStdString());
}

void DatabaseCheck(benchmark::State& state, int records) {
    const QString file = LibraryFolder(records) + QStringLiteral("/Velmo.Dfm");
    for (auto _ : state) {
        const long long started = MonotonicNanoseconds();
        QProcess tool;
        tool.start(HelperProgram("VELMO_TOOL", VELMO_TOOL),
                   {QStringLiteral("db"), QStringLiteral("check"), file});
        tool.waitForFinished(-1);
        if (tool.exitCode() != 0) {
            state.SkipWithError("velmo-tool db check failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(MonotonicNanoseconds() - started) / 1e9);
    }
}

void RegisterBenchmarks() {
    for (const int records : {0, 100000, 1000000}) {
        for (const char* soundFont :
             {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
            const std::string name =
                QFileInfo(QString::fromUtf8(soundFont)).completeBaseName().toStdString();
            benchmark::RegisterBenchmark(
                ("IdleMemory/" + name + "/" + std::to_string(records)).c_str(), IdleMemory, records,
                soundFont)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(records > 100000 ? 2 : 3);
        }
    }
    for (const int records : kSizes) {
        std::string size(1, '/');
        size += std::to_string(records);
        const int processRuns = records > 100000 ? 2 : 5;
        const int commandRuns = records > 100000 ? 3 : 10;
        benchmark::RegisterBenchmark(("StartToFirstFrame" + size).c_str(), StartToFirstFrame,
                                     records)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(processRuns);
        benchmark::RegisterBenchmark(("CloseToExit" + size).c_str(), CloseToExit, records,
                                     "--close")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(processRuns);
        benchmark::RegisterBenchmark(("CloseToExitAfterSort" + size).c_str(), CloseToExit, records,
                                     "--sort-and-close")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(processRuns);
        benchmark::RegisterBenchmark(("DatabaseCheck" + size).c_str(), DatabaseCheck, records)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(processRuns);
        benchmark::RegisterBenchmark(("AutosaveStall" + size).c_str(), AutosaveStall, records)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(commandRuns);
        benchmark::RegisterBenchmark(("CloseSave" + size).c_str(), CloseSave, records)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(processRuns);
        for (const Command& command : kCommands) {
            benchmark::RegisterBenchmark(("Command/" + std::string(command.name) + size).c_str(),
                                         RunCommand, command, records)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(commandRuns);
        }
    }
}

} // namespace
} // namespace velmo

int main(int argc, char** argv) {
    return velmo::RunWindowBenchmarks(argc, argv, velmo::RegisterBenchmarks,
                                      [] { velmo::CurrentWindow().reset(); });
}
