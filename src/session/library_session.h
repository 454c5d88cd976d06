// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/library.h"

#include <QStringList>
#include <filesystem>
#include <memory>
#include <thread>

namespace velmo {

class CopyJournal;
class DatabaseAutosave;
class DatabaseLifecycle;
class ImportListener;
class MidiImport;
class Prompter;

// The library of one data folder while a window shows it: the database, from its loading to the
// save at the close, the saves made in the background while the user works, and the import that
// brings files in. It knows nothing of widgets: it asks through the prompter and tells the
// window what the import did through the listener. Everything runs on the thread that made it,
// except the import's reader, the autosave's writer and the ordering's preparation, which it
// owns.
class LibrarySession {
public:
    // prompter and listener outlive the session.
    LibrarySession(std::filesystem::path dataFolder, Prompter& prompter, ImportListener& listener);
    // Stops the import and waits for a write under way.
    ~LibrarySession();
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // EnsureLibraryFolder, then the container and LoadDatabase, and the copies an import that
    // ended with its process left without records removed; from then on each change is saved a
    // short while after it, each record once its copy is in the library folder. Raises what
    // EnsureLibraryFolder raises, and the session stays closed then.
    void Open();
    // Whether Open got as far as loading the database.
    bool IsOpen() const;

    // Brings the files and the files below the folders among paths into the library.
    void Import(const QStringList& paths, bool playFirst);
    // The close's part: the running import stopped, the copies of its records made, and the
    // files given at the last moment added at once. The library is saved after it.
    void EndImports(const QStringList& lastFiles);
    // Saves at once, after a background write under way; raises what SaveDatabase raises. A
    // session that is not open saves nothing, so that the user's file is never replaced by an
    // empty one.
    void SaveNow();
    // SaveNow when some change is not on disk yet; for a process that is about to end.
    void SaveUnsaved();
    // Learns in the background, once for the process, what the first ordering would otherwise
    // stop to learn: the collation's table of weights. An ordering meanwhile waits for it.
    void PrepareOrdering();

    const std::filesystem::path& DataFolder() const;
    // Where the copies of the added files are kept.
    std::filesystem::path LibraryFolder() const;
    // The records and albums, and their changes.
    Library& Content() { return library_; }
    DatabaseLifecycle& Database() const { return *database_; }
    MidiImport& Imports() const { return *import_; }
    // The saves made while the user works; null until the session is open.
    DatabaseAutosave* Autosave() const { return autosave_.get(); }

private:
    Library library_;
    std::unique_ptr<DatabaseLifecycle> database_;
    // After database_, so that it is gone, its write done, before the database is.
    std::unique_ptr<DatabaseAutosave> autosave_;
    std::unique_ptr<CopyJournal> journal_;
    std::unique_ptr<MidiImport> import_;
    std::thread orderingPreparation_; // joined by the destructor
};

} // namespace velmo
