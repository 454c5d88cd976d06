// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/database_file.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmo {

class Library;

inline constexpr std::int32_t kDatabaseVersion = 19;
inline constexpr const char* kDatabaseFileName = "Velmo.Dfm";
inline constexpr const char* kFallbackDatabaseFileName = "Velmo.Dff";
inline constexpr const char* kLibraryFolderName = "MidiFile";

// Stamps library's container with the current version; given the current version itself
// it also builds a fresh database (the container's name, the three vessels, the record template).
void UpgradeDatabase(Library& library, std::int32_t version);

// Writes a fresh database, as a first start would save it, to file.
void WriteFreshDatabase(const std::filesystem::path& file);

// Removes what saves of "Velmo.Dfm" in dataFolder, and copies into its library folder, that
// ended with their process left behind; only for the process that holds the data folder's lock,
// so that no save or copy of another one is under way.
void RemoveLeftoverSaves(const std::filesystem::path& dataFolder);

// The database's start and end for one run, over the files in one data folder. The window keeps
// one for its lifetime; it owns the database container and keeps its library's reference
// (Library::Container()) pointing at it until it is destroyed.
class DatabaseLifecycle {
public:
    // library outlives the lifecycle.
    DatabaseLifecycle(Library& library, std::filesystem::path dataFolder);
    ~DatabaseLifecycle();
    DatabaseLifecycle(const DatabaseLifecycle&) = delete;
    DatabaseLifecycle& operator=(const DatabaseLifecycle&) = delete;

    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    std::filesystem::path LibraryFolder() const { return dataFolder_ / kLibraryFolderName; }

    // Creates the library folder when it is missing; raises EInOutError when that fails, its
    // text naming the folder and the reason.
    void EnsureLibraryFolder() const;

    // Creates the empty container and makes it the library's.
    void CreateDatabaseContainer();

    // Reads "Velmo.Dfm", else "Velmo.Dff", else builds a fresh database; never raises for a bad
    // file. Each attempt starts from a new empty container, so the container may be a different
    // object afterwards: reach it through Container() or the library's.
    void LoadDatabase();

    // Writes the container to "Velmo.Dfm" through a temporary file that replaces it only once it
    // is complete on disk, so a failed save leaves the previous file as it was; a link to a
    // regular file is saved through. A "Velmo.Dfm" that could not be read at load (or the file
    // its link leads to) is first renamed aside ("Velmo.Dfm.unreadable", numbered when taken).
    // Raises the store's error when writing fails. The records of leftOut are not saved (their
    // files are not in the library folder yet).
    void SaveDatabase(const std::vector<std::int32_t>& leftOut = {});
    // SaveDatabase in two halves, for a save that must not hold the window up: the bytes of the
    // container as it is now, made a few chunks at a time on this thread while nothing changes
    // the container, and the file they are written into, which touches no container and so may
    // be written on another thread. One save at a time.
    std::unique_ptr<DatabaseBytesWriter>
    SavedBytes(const std::vector<std::int32_t>& leftOut = {},
               std::size_t itemsPerChunk = ComponentStreamWriter::kItemsPerChunk);
    // The new file beside "Velmo.Dfm"; raises the store's error when it cannot be made.
    std::unique_ptr<DatabaseFileOutput> CreateSaveFile() const;
    // Puts the file, its bytes complete, in the place of "Velmo.Dfm" as SaveDatabase does.
    void PutSaveInPlace(DatabaseFileOutput& file, std::size_t streamStart);

    TDataModule* Container() const { return container_.get(); }

private:
    std::string DatabasePath() const;
    // Before a save's file takes the place of replaced ("Velmo.Dfm" or its link's target).
    void SetAsideIfUnreadable(const std::string& replaced);
    void ReplaceContainer();
    void SetAsideUnreadableDatabase(const std::filesystem::path& database);

    Library& library_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<TDataModule> container_;
    std::atomic<bool> unreadableDatabasePending_ = false; // read by the thread that writes
};

} // namespace velmo
