// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of reading damaged MIDI files: a file of N notes read beside the same file with a stray
// byte in each event (a real-time byte with a delta of its own, or a status byte inside the note),
// as time per stray over the clean file's time per note (`per_stray_over_clean`), and the notes
// kept (`notes_kept`), which stay a few whatever the number of strays.
#include "playback/smf_reader.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <vector>

namespace velmo {
namespace {

using Bytes = std::vector<std::uint8_t>;

enum class Stray { None, RealTimeWithItsDelta, StatusInsideTheNote };

// count notes at 96 ticks per quarter, each with its stray.
Bytes NotesWith(Stray stray, std::int64_t count) {
    Bytes events;
    for (std::int64_t i = 0; i < count; ++i) {
        if (stray == Stray::RealTimeWithItsDelta) {
            events.insert(events.end(), {0x00, 0xFE});
        }
        if (stray == Stray::StatusInsideTheNote) {
            events.insert(events.end(), {0x00, 0x90, 0x85, 0x3C, 0x64});
        } else {
            events.insert(events.end(), {0x00, 0x90, 0x3C, 0x64});
        }
    }
    events.insert(events.end(), {0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    const auto size = static_cast<std::uint32_t>(events.size());
    Bytes file = {'M',
                  'T',
                  'h',
                  'd',
                  0,
                  0,
                  0,
                  6,
                  0,
                  0,
                  0,
                  1,
                  0,
                  96,
                  'M',
                  'T',
                  'r',
                  'k',
                  static_cast<std::uint8_t>(size >> 24),
                  static_cast<std::uint8_t>(size >> 16),
                  static_cast<std::uint8_t>(size >> 8),
                  static_cast<std::uint8_t>(size)};
    file.resize(file.size() + events.size());
    std::copy(events.begin(), events.end(),
              file.end() - static_cast<std::ptrdiff_t>(events.size()));
    return file;
}

double SecondsToRead(const Bytes& file, std::size_t* notesKept = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    const SmfFile read = ReadSmf(file);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (notesKept != nullptr) {
        *notesKept = read.skipped.Kept().size();
    }
    return seconds;
}

void BM_ReadStrays(benchmark::State& state) {
    const auto stray = static_cast<Stray>(state.range(0));
    const std::int64_t count = state.range(1);
    const Bytes clean = NotesWith(Stray::None, count);
    const Bytes damaged = NotesWith(stray, count);
    double damagedSeconds = 0, cleanSeconds = 0;
    std::size_t kept = 0;
    for (auto _ : state) {
        damagedSeconds += SecondsToRead(damaged, &kept);
        state.PauseTiming();
        cleanSeconds += SecondsToRead(clean);
        state.ResumeTiming();
    }
    state.counters["per_stray_over_clean"] = damagedSeconds / cleanSeconds;
    state.counters["notes_kept"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadStrays)
    ->ArgsProduct({{static_cast<int>(Stray::RealTimeWithItsDelta),
                    static_cast<int>(Stray::StatusInsideTheNote)},
                   {100'000, 1'000'000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmo
