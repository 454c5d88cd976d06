// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing, reading and freeing generated libraries of 1,000 to 1,000,000 records, in memory and
// through files; reports time per record, bytes per second, and the heap held and the memory
// taken at the peak per record.
#include "store/class_registry.h"
#include "store/cp932.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/vessel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

constexpr int kRecordsPerAlbum = 100;
constexpr int kEntriesPerAlbum = 50;

// A library as the program keeps it: records with a title, an artist and a file, and one album
// of 50 entries per 100 records, every other album expanded.
std::unique_ptr<TDataModule> MakeLibrary(int records) {
    auto container = std::make_unique<TDataModule>(nullptr);
    container->SetName("VelmoMidiContainer");
    container->SetTag(19);
    auto* source = new TVessel(container.get());
    source->SetName("SourceVessel");
    auto* user = new TVessel(container.get());
    user->SetName("UserVessel");
    auto* templates = new TVessel(container.get());
    templates->SetName("TemplateVessel");
    auto* recordTemplate = new TDataItem(container.get());
    templates->AddItem(recordTemplate);
    recordTemplate->SetTemplate("Midi");
    recordTemplate->AddText("File", "");
    recordTemplate->AddText("Artist", "");

    for (int i = 0; i < records; ++i) {
        auto* record = new TDataItem(container.get());
        source->AddItem(record);
        const std::string number = std::to_string(i);
        record->SetCaption(i % 2 == 0 ? "夜明けのメロディ No." + number
                                      : "Song of the Sea " + number);
        record->SetTag(i % 3);
        record->SetTemplate("Midi");
        record->AddText("File", "song" + number + ".mid");
        record->AddText("Artist", i % 3 == 0 ? "山田 太郎" : "The Band " + std::to_string(i % 97));
    }
    for (int a = 0; a < records / kRecordsPerAlbum; ++a) {
        auto* album = new TDataItem(container.get());
        user->AddItem(album);
        album->SetCaption("アルバム " + std::to_string(a));
        album->SetTemplate("Album");
        album->SetTag(a % 2);
        for (int e = 0; e < kEntriesPerAlbum; ++e) {
            auto* entry = new TDataItem(container.get());
            entry->SetID(static_cast<std::uint32_t>((a * kRecordsPerAlbum + e * 2) % records + 1));
            album->Add(entry);
        }
    }
    return container;
}

// The library file, written by a child process so that this process has not yet used the
// pool when the heap is measured.
std::string FreshLibraryFile(int records) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmo-bench-fresh-" + std::to_string(::getpid()) + "-" +
                               std::to_string(records) + ".Dfm"))
                                 .string();
    const pid_t child = ::fork();
    if (child == 0) {
        WriteDatabaseFile(path, *MakeLibrary(records));
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return path;
}

const std::vector<std::uint8_t>& LibraryBytes(int records) {
    static std::map<int, std::vector<std::uint8_t>> cache;
    auto& bytes = cache[records];
    if (bytes.empty()) {
        bytes = WriteDatabaseStream(*MakeLibrary(records));
    }
    return bytes;
}

std::map<int, std::string>& LibraryFiles() {
    static std::map<int, std::string> paths;
    return paths;
}

std::string LibraryFile(int records) {
    auto& path = LibraryFiles()[records];
    if (path.empty()) {
        path =
            (std::filesystem::temp_directory_path() /
             ("velmo-bench-" + std::to_string(::getpid()) + "-" + std::to_string(records) + ".Dfm"))
                .string();
        WriteDatabaseFile(path, *MakeLibrary(records));
    }
    return path;
}

struct MemoryPerRecord {
    double heldHeap = -1; // heap in use once read
    double peak = -1;     // growth of the resident memory at its highest while reading
};

// The memory a database file takes to read and holds once read, measured in a child process
// whose heap has held no database before: pooled objects freed by earlier runs would otherwise
// hide the pool's growth.
MemoryPerRecord MemoryPerRecordInAFreshProcess(int records) {
    static std::map<int, MemoryPerRecord> measured;
    if (measured.count(records) != 0) {
        return measured[records];
    }
    const std::string path = FreshLibraryFile(records);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        RegisterStoreClasses();
        FitsCp932("曲"); // the conversion tables are the program's, not the database's
        auto peakKilobytes = [] {
            rusage usage{};
            ::getrusage(RUSAGE_SELF, &usage);
            return static_cast<double>(usage.ru_maxrss);
        };
        const double peakBefore = peakKilobytes();
        const auto before = ::mallinfo2();
        TDataModule container(nullptr);
        ReadDatabaseFile(path, container);
        const auto after = ::mallinfo2();
        MemoryPerRecord perRecord;
        // In use from the heap proper and from blocks mapped for large requests.
        perRecord.heldHeap = static_cast<double>((after.uordblks + after.hblkhd) -
                                                 (before.uordblks + before.hblkhd)) /
                             records;
        perRecord.peak = (peakKilobytes() - peakBefore) * 1024 / records;
        ssize_t ignored = ::write(pipeEnds[1], &perRecord, sizeof perRecord);
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    MemoryPerRecord perRecord;
    if (::read(pipeEnds[0], &perRecord, sizeof perRecord) != sizeof perRecord) {
        perRecord = {};
    }
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    std::filesystem::remove(path);
    return measured[records] = perRecord;
}

void SetPerRecordCounters(benchmark::State& state, int records, std::size_t bytes) {
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["per_record"] = benchmark::Counter(
        records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_WriteMemory(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const auto container = MakeLibrary(records);
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = WriteDatabaseStream(*container);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    SetPerRecordCounters(state, records, size);
}

void BM_ReadMemory(benchmark::State& state) {
    RegisterStoreClasses();
    const int records = static_cast<int>(state.range(0));
    const auto& bytes = LibraryBytes(records);
    for (auto _ : state) {
        auto container = std::make_unique<TDataModule>(nullptr);
        ReadDatabaseStream(bytes, *container);
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    SetPerRecordCounters(state, records, bytes.size());
}

void BM_FreeContainer(benchmark::State& state) {
    RegisterStoreClasses();
    const int records = static_cast<int>(state.range(0));
    const auto& bytes = LibraryBytes(records);
    for (auto _ : state) {
        state.PauseTiming();
        auto container = std::make_unique<TDataModule>(nullptr);
        ReadDatabaseStream(bytes, *container);
        state.ResumeTiming();
        container.reset();
    }
    SetPerRecordCounters(state, records, bytes.size());
}

void BM_WriteFile(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const auto container = MakeLibrary(records);
    const std::string path = LibraryFile(records) + ".out";
    for (auto _ : state) {
        WriteDatabaseFile(path, *container);
    }
    SetPerRecordCounters(state, records, std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_ReadFile(benchmark::State& state) {
    RegisterStoreClasses();
    const int records = static_cast<int>(state.range(0));
    const std::string path = LibraryFile(records);
    for (auto _ : state) {
        auto container = std::make_unique<TDataModule>(nullptr);
        ReadDatabaseFile(path, *container);
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    SetPerRecordCounters(state, records, std::filesystem::file_size(path));
    const MemoryPerRecord memory = MemoryPerRecordInAFreshProcess(records);
    state.counters["heap_per_record"] = memory.heldHeap;
    state.counters["peak_per_record"] = memory.peak;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The floor a save is held to: the file copied as cp copies it, to a new file forced to the
// disk and renamed into place of the copy before (from + ".cp", which stays).
double CopyAndSyncSeconds(const std::string& from) {
    const std::string to = from + ".cp";
    const auto start = Clock::now();
    std::filesystem::copy_file(from, to + ".new",
                               std::filesystem::copy_options::overwrite_existing);
    const int descriptor = ::open((to + ".new").c_str(), O_WRONLY | O_CLOEXEC);
    ::fsync(descriptor);
    ::close(descriptor);
    std::filesystem::rename(to + ".new", to); // over the last copy, as a save replaces its file
    return SecondsSince(start);
}

// The save of a library (the close's) beside the copy of its file with cp and fsync, each
// iteration both, the ratio their medians' in the same run.
void BM_SaveAgainstCopy(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const auto container = MakeLibrary(records);
    const std::string source = LibraryFile(records);
    const std::string path = source + ".out";
    std::vector<double> saves, copies;
    for (auto _ : state) {
        copies.push_back(CopyAndSyncSeconds(source));
        const auto start = Clock::now();
        WriteDatabaseFile(path, *container);
        saves.push_back(SecondsSince(start));
        state.SetIterationTime(saves.back());
    }
    std::filesystem::remove(path);
    state.counters["cp_fsync_ms"] = Median(copies) * 1e3;
    state.counters["save_over_cp_fsync"] = Median(saves) / Median(copies);
}

// velmo-tool's db copy (a read, then the save) beside a check (the read alone) and cp with
// fsync: what the copy adds to the check, over the copy with cp.
void BM_DatabaseCopyAgainstCheck(benchmark::State& state) {
    RegisterStoreClasses();
    const int records = static_cast<int>(state.range(0));
    const std::string source = LibraryFile(records);
    const std::string path = source + ".copy";
    std::vector<double> checks, dbCopies, copies;
    for (auto _ : state) {
        copies.push_back(CopyAndSyncSeconds(source));
        auto start = Clock::now();
        {
            TDataModule container(nullptr);
            ReadDatabaseFile(source, container);
            checks.push_back(SecondsSince(start));
            state.PauseTiming(); // freeing it is neither's work
        }
        state.ResumeTiming();
        start = Clock::now();
        {
            TDataModule container(nullptr);
            ReadDatabaseFile(source, container);
            WriteDatabaseFile(path, container);
            dbCopies.push_back(SecondsSince(start));
            state.SetIterationTime(dbCopies.back());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.counters["check_ms"] = Median(checks) * 1e3;
    state.counters["cp_fsync_ms"] = Median(copies) * 1e3;
    state.counters["copy_minus_check_over_cp_fsync"] =
        (Median(dbCopies) - Median(checks)) / Median(copies);
}

// A check (copy false) or a copy of the file, as velmo-tool makes them, in this process; prints
// its highest resident memory in MB. Run as bench_store --peak-of check|copy FILE.
int PrintPeakOf(bool copy, const std::string& source) {
    RegisterStoreClasses();
    {
        TDataModule container(nullptr);
        ReadDatabaseFile(source, container);
        if (copy) {
            WriteDatabaseFile(source + ".copy", container);
        }
    }
    std::filesystem::remove(source + ".copy");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f\n", static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}

// The same in a new process of this program, whose memory held nothing before.
double PeakMegabytesInAFreshProcess(const std::string& source, bool copy) {
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --peak-of " +
                                (copy ? "copy " : "check ") + source;
    FILE* output = ::popen(command.c_str(), "r");
    double megabytes = -1;
    if (output != nullptr) {
        if (std::fscanf(output, "%lf", &megabytes) != 1) {
            megabytes = -1;
        }
        ::pclose(output);
    }
    return megabytes;
}

void BM_CopyPeakMemory(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const std::string source = LibraryFile(records);
    std::vector<double> checks, copies;
    for (auto _ : state) {
        checks.push_back(PeakMegabytesInAFreshProcess(source, false));
        copies.push_back(PeakMegabytesInAFreshProcess(source, true));
    }
    state.counters["check_peak_MB"] = Median(checks);
    state.counters["copy_peak_MB"] = Median(copies);
    state.counters["copy_minus_check_MB"] = Median(copies) - Median(checks);
}

// The library's lookup of a record by its number: the name built from it, found among all the
// container's components.
void BM_FindRecordByName(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const auto container = MakeLibrary(records);
    int id = 0;
    for (auto _ : state) {
        id = id % records + 1;
        benchmark::DoNotOptimize(
            container->FindOwnedComponent("SourceVessel_" + std::to_string(id)));
    }
    state.SetItemsProcessed(state.iterations());
}

#define VELMO_LIBRARY_SIZES                                                                        \
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_WriteMemory) VELMO_LIBRARY_SIZES;
BENCHMARK(BM_ReadMemory) VELMO_LIBRARY_SIZES;
BENCHMARK(BM_FreeContainer) VELMO_LIBRARY_SIZES;
BENCHMARK(BM_WriteFile) VELMO_LIBRARY_SIZES;
BENCHMARK(BM_ReadFile) VELMO_LIBRARY_SIZES;
BENCHMARK(BM_SaveAgainstCopy)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseCopyAgainstCheck)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPeakMemory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRecordByName)->Arg(1000)->Arg(100000);

} // namespace
} // namespace velmo

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak-of") {
        return velmo::PrintPeakOf(std::string(argv[2]) == "copy", argv[3]);
    }
    // Heap figures first, while this process has held no database yet.
    for (int records : {1000, 10000, 100000, 1000000}) {
        velmo::MemoryPerRecordInAFreshProcess(records);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [records, path] : velmo::LibraryFiles()) {
        std::filesystem::remove(path);
    }
    return 0;
}
