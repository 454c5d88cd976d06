// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The library's operations on a large library: N records and N/100 albums holding N/2 entries,
// at several sizes so that the growth can be read off; N = 100000 is the size to meet.
#include "library/album_tree_view.h"
#include "library/albums.h"
#include "library/database_lifecycle.h"
#include "library/library.h"
#include "library/marking.h"
#include "library/midi_records.h"
#include "library/ordering.h"
#include "library/record_list.h"
#include "library/record_list_view.h"
#include "library/status_bar_view.h"
#include "store/class_registry.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/vessel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace velmo {
namespace {

// Views that only take note of what they are given: the benchmarks measure the library's own
// work, not a view's.
class CountingList : public RecordListView {
public:
    void Clear() override { entries_ = 0; }
    void AppendEntry(int imageIndex, std::int32_t data) override {
        benchmark::DoNotOptimize(imageIndex + data);
        ++entries_;
    }

private:
    int entries_ = 0;
};

class CountingTree : public AlbumTreeView {
public:
    void Clear() override { nodes_ = 0; }
    // The handle is the running node count before this node, and entry nodes use up numbers too.
    // An album with two entries gets 0, its entries take 1 and 2, and the next album gets 3, so
    // handles are distinct until Clear but not consecutive.
    AlbumNode AddAlbumNode(std::string_view text, std::int32_t data) override {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(data);
        return nodes_++;
    }
    void AddEntryNode(AlbumNode album, std::string_view text, std::int32_t data,
                      int imageIndex) override {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(album + data + imageIndex);
        ++nodes_;
    }
    void ExpandAll(AlbumNode album) override { benchmark::DoNotOptimize(album); }

private:
    int nodes_ = 0;
};

class NullStatusBar : public StatusBarView {
public:
    void SetPanelText(int, const std::string& text) override { benchmark::DoNotOptimize(text); }
};

// One library at a time: data module names are unique among the living ones.
class LargeLibrary {
public:
    // Builds a library only when none is alive or the size differs. The benchmark framework may
    // call one function several times while it settles the iteration count, and those calls share
    // one library. Whatever a benchmark changes in it, such as marks or order, is therefore still
    // there for the next call of the same size.
    static LargeLibrary& OfSize(int records) {
        if (!current || current->records_ != records) {
            // The old library must go before the new one is made: plain assignment would construct
            // the new one while the old still holds its data module names.
            current.reset();
            current = std::make_unique<LargeLibrary>(records);
        }
        return *current;
    }
    // Builds afresh even when the size is unchanged. References taken earlier from OfSize or
    // Content dangle afterwards, so callers fetch Content again for each use.
    static void Rebuild(int records) {
        current.reset();
        current = std::make_unique<LargeLibrary>(records);
    }
    // Before the store's own statics go at exit.
    static void Release() { current.reset(); }
    // Needs a preceding OfSize or Rebuild, as the pointer is followed without a check.
    static Library& Content() { return current->library_; }

    explicit LargeLibrary(int records) : records_(records) {
        RegisterStoreClasses();
        library_.SetContainer(&container_);
        UpgradeDatabase(library_, kDatabaseVersion);
        const char* artists[] = {"???", "Bach", "ヨハン・シュトラウス", "beethoven", "ショパン"};
        // The fixed seed makes two libraries of one size hold the same titles, artists and album
        // entries, so runs can be compared.
        std::mt19937 random(42);
        for (int i = 1; i <= records; ++i) {
            const std::string number = std::to_string(random() % 100000);
            AddMidiData(library_, "song" + std::to_string(i) + ".mid");
            // Only even records carry the Latin letters "ong", which BM_FilterByTitle searches
            // for; the odd ones have Japanese titles. Numbers are drawn at random, so titles can
            // repeat.
            const std::string title = i % 2 == 0 ? "Song " + number : "ソング " + number + " の歌";
            WriteMidiData(library_, -1,
                          TMidiProp{-1, title, artists[random() % 5], "",
                                    static_cast<std::int32_t>(random() % 3)});
        }
        NullAlbumTreeView tree;
        // Integer division: 12500 records give 125 albums and 6250 entries, and fewer than 100
        // records give no album at all.
        const int albums = records / 100;
        for (int a = 1; a <= albums; ++a) {
            AddAlbum(library_, "アルバム " + std::to_string(a), tree);
            SetAlbumExpanded(library_, a, 1);
            for (int e = 0; e < 50; ++e) {
                // Draws a record number from 1 to records; the same record may come up more than
                // once in an album.
                AddAlbumEntry(library_, a, static_cast<std::int32_t>(random() % records) + 1);
            }
        }
        // Taken once all records are in, so that RestoreOrder has the complete unsorted sequence.
        original_ = Order();
    }

    // Empties the source vessel's root from its last child down, then adds the items back in the
    // order they were built. The saved pointers are used again after Delete, so this depends on
    // Delete detaching an item without destroying it.
    void RestoreOrder() {
        TCheckStringItem& root = GetSourceVessel(library_)->Items();
        while (root.Count() > 0) {
            root.Delete(root.Count() - 1);
        }
        for (TCheckStringItem* item : original_) {
            root.Add(item);
        }
    }

private:
    std::vector<TCheckStringItem*> Order() {
        std::vector<TCheckStringItem*> order;
        const TCheckStringItem& root = GetSourceVessel(library_)->Items();
        for (int i = 0; i < root.Count(); ++i) {
            order.push_back(root.Children(i));
        }
        return order;
    }

    static inline std::unique_ptr<LargeLibrary> current;

    int records_;
    Library library_;
    // The library is handed this member's address, so a LargeLibrary must not move; the unique_ptr
    // keeps it in place.
    TDataModule container_{nullptr};
    std::vector<TCheckStringItem*> original_;
};

int Size(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void BM_RefreshMidiList(benchmark::State& state) {
    // Called for its effect: it makes the library that Content then returns.
    LargeLibrary::OfSize(Size(state));
    CountingList list;
    for (auto _ : state) {
        RefreshMidiList(LargeLibrary::Content(), list);
    }
    state.SetComplexityN(state.range(0));
}

void BM_RefreshAlbumTree(benchmark::State& state) {
    LargeLibrary::OfSize(Size(state));
    CountingTree tree;
    for (auto _ : state) {
        RefreshAlbumTree(LargeLibrary::Content(), tree);
    }
    state.SetComplexityN(state.range(0));
}

// Every pass starts with all records marked, so that each one is looked at.
void BM_FilterByTitle(benchmark::State& state) {
    LargeLibrary::OfSize(Size(state));
    for (auto _ : state) {
        // Marking everything again is preparation, kept out of the measured time.
        state.PauseTiming();
        CheckAllMidi(LargeLibrary::Content());
        state.ResumeTiming();
        FilterByTitle(LargeLibrary::Content(), "ong");
    }
    // Leaves the shared library fully marked, not filtered, for whoever uses it next.
    CheckAllMidi(LargeLibrary::Content());
    state.SetComplexityN(state.range(0));
}

void BM_FilterByArtist(benchmark::State& state) {
    LargeLibrary::OfSize(Size(state));
    for (auto _ : state) {
        state.PauseTiming();
        CheckAllMidi(LargeLibrary::Content());
        state.ResumeTiming();
        // Of the five artists only "Bach" has these letters, case aside, so about a fifth of the
        // records bear them.
        FilterByArtist(LargeLibrary::Content(), "ba");
    }
    CheckAllMidi(LargeLibrary::Content());
    state.SetComplexityN(state.range(0));
}

void BM_SortMidiData(benchmark::State& state) {
    LargeLibrary& library = LargeLibrary::OfSize(Size(state));
    const auto key = static_cast<std::int32_t>(state.range(1));
    const bool ascending = state.range(2) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, every pass after the first would sort a list that is already in order.
        library.RestoreOrder();
        state.ResumeTiming();
        SortMidiData(LargeLibrary::Content(), key, ascending);
    }
    state.SetComplexityN(state.range(0));
}

void BM_CheckAlbumsHolding(benchmark::State& state) {
    LargeLibrary::OfSize(Size(state));
    std::int32_t record = 1;
    for (auto _ : state) {
        CheckAlbumsHolding(LargeLibrary::Content(), record);
        // Walks the record numbers in a circle: with 12500 records, 12499 leads to 12500, and
        // 12500 % 12500 + 1 leads back to 1.
        record = record % Size(state) + 1;
    }
    CheckAllAlbums(LargeLibrary::Content());
    state.SetComplexityN(state.range(0));
}

// Deletes a different record each pass; once a twentieth of the records is gone the library is
// built afresh, so that every pass deletes a record of a library of about the given size.
void BM_DeleteMidiData(benchmark::State& state) {
    LargeLibrary::OfSize(Size(state));
    // 625 deletions for 12500 records, 5000 for 100000.
    const std::int32_t rebuildAfter = Size(state) / 20;
    std::int32_t deleted = 0;
    for (auto _ : state) {
        if (deleted == rebuildAfter) {
            state.PauseTiming();
            LargeLibrary::Rebuild(Size(state));
            deleted = 0;
            state.ResumeTiming();
        }
        DeleteMidiData(LargeLibrary::Content(), ++deleted);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ShowCounts(benchmark::State& state) {
    LargeLibrary::OfSize(Size(state));
    NullStatusBar statusBar;
    for (auto _ : state) {
        ShowCounts(LargeLibrary::Content(), statusBar);
    }
    state.SetComplexityN(state.range(0));
}

void BM_FindSourceItem(benchmark::State& state) {
    LargeLibrary::OfSize(Size(state));
    std::int32_t id = 1;
    for (auto _ : state) {
        // Keeps the result in use, so the compiler can't discard the lookup.
        benchmark::DoNotOptimize(FindSourceItem(LargeLibrary::Content(), id));
        id = id % Size(state) + 1;
    }
    state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    // Each size doubles the one before: linear work takes about twice as long per step, quadratic
    // about four times.
    for (const int size : {12500, 25000, 50000, 100000}) {
        b->Arg(size);
    }
    // Complexity fits a growth curve to the times, using the N each benchmark reports through
    // SetComplexityN.
    b->Unit(benchmark::kMillisecond)->Complexity();
}

void SortSizes(benchmark::internal::Benchmark* b) {
    // The names follow the order of the values in Args, which BM_SortMidiData reads as range(0),
    // range(1) and range(2).
    b->ArgNames({"records", "key", "ascending"});
    for (const int key : {0, 1, 2}) {
        for (const int ascending : {1, 0}) {
            for (const int size : {12500, 25000, 50000, 100000}) {
                b->Args({size, key, ascending});
            }
        }
    }
    // No Complexity here, unlike in Sizes: the fit covers a whole benchmark family and would blend
    // all six pairs of key and direction into one curve.
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RefreshMidiList)->Apply(Sizes);
BENCHMARK(BM_RefreshAlbumTree)->Apply(Sizes);
BENCHMARK(BM_FilterByTitle)->Apply(Sizes);
BENCHMARK(BM_FilterByArtist)->Apply(Sizes);
BENCHMARK(BM_SortMidiData)->Apply(SortSizes);
BENCHMARK(BM_CheckAlbumsHolding)->Apply(Sizes);
BENCHMARK(BM_ShowCounts)->Apply(Sizes);
// The unit must be set after Apply, since Sizes sets milliseconds and the last call wins.
BENCHMARK(BM_FindSourceItem)->Apply(Sizes)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_DeleteMidiData)->Apply(Sizes);

} // namespace

void ReleaseBenchmarkLibrary() {
    LargeLibrary::Release();
}

} // namespace velmo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so what remains is unrecognized. No library has
    // been built yet, so returning here leaves none to release.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmo::ReleaseBenchmarkLibrary();
    return 0;
}
