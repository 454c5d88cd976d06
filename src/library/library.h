// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_file_index.h"

#include <cstdint>
#include <functional>

namespace velmo {

class TDataModule;

// One database container and what is kept about it while the library works on it: the count
// of its changes and who hears of them, and the lookup of records by file name. Every library
// operation works on one; with no container set they all take their quiet "vessel missing"
// outcome. Used on one thread, the one of the changes.
class Library {
public:
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The container stays its owner's; what was kept about the one before is dropped.
    void SetContainer(TDataModule* container);
    TDataModule* Container() const { return container_; }

    // Each library operation that changes what the database file holds (records, albums and
    // their entries, order, ratings, marks, expanded state) notes it once, after the change.
    void NoteChange();
    // The changes noted so far; a save that began at one count holds every change up to it.
    std::uint64_t ChangeCount() const { return changeCount_; }
    // Called after each change; empty for none.
    void SetChangeListener(std::function<void()> listener);

    MidiFileIndex& FileIndex() { return fileIndex_; }

private:
    TDataModule* container_ = nullptr;
    std::uint64_t changeCount_ = 0;
    std::function<void()> changeListener_;
    MidiFileIndex fileIndex_;
};

} // namespace velmo
