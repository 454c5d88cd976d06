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

#include <benchmark/benchmark.h>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
BENCHMARK(BM_FindRecordByName)->Arg(1000)->Arg(100000);

} // namespace
} // namespace velmo

int main(int argc, char** argv) {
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
