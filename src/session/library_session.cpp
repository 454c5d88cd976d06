// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/library_session.h"

#include "library/collation_keys.h"
#include "library/database_lifecycle.h"
#include "library/midi_records.h"
#include "session/copy_journal.h"
#include "session/database_autosave.h"
#include "session/midi_import.h"

#include <utility>

namespace velmo {

// Ties the database, the background saves and the file import of one data folder to a single
// Library. Open loads the records, then connects the autosave to the library's changes and to the
// journal of copies; an import notes a change when its copies land, so their records reach a later
// save. At the close, EndImports comes before the save.
LibrarySession::LibrarySession(std::filesystem::path dataFolder, Prompter& prompter,
                               ImportListener& listener)
    : database_(std::make_unique<DatabaseLifecycle>(library_, std::move(dataFolder))),
      journal_(std::make_unique<CopyJournal>(database_->DataFolder())),
      import_(std::make_unique<MidiImport>(library_, database_->LibraryFolder(), *journal_,
                                           prompter, listener)) {}

// The import stops first, as it may still note changes that the listener passes to autosave_. The
// listener goes next, because it uses autosave_, which is destroyed before library_.
LibrarySession::~LibrarySession() {
    import_->Stop();
    library_.SetChangeListener(nullptr);
    if (orderingPreparation_.joinable()) {
        orderingPreparation_.join();
    }
}

void LibrarySession::PrepareOrdering() {
    // A finished thread stays joinable until joined, so later calls return here too; assigning
    // over it would terminate the process.
    if (orderingPreparation_.joinable()) {
        return;
    }
    orderingPreparation_ = std::thread([] {
        try {
            CaseInsensitiveCollation::Prepare();
        } catch (...) {
            // The first ordering tries again and shows what went wrong.
        }
    });
}

void LibrarySession::Open() {
    database_->EnsureLibraryFolder();
    database_->CreateDatabaseContainer();
    // Must precede the removal below, which looks each file name up in library_.
    database_->LoadDatabase();
    // What an import that ended with its process copied, no save holding its records, goes.
    CopyJournal::RemoveCopiesWithoutRecords(
        database_->DataFolder(), database_->LibraryFolder(),
        [this](const std::string& fileName) { return FindMidiFile(library_, fileName) > 0; });
    autosave_ = std::make_unique<DatabaseAutosave>(*database_, library_);
    autosave_->SetCopies(
        {[this] { return journal_->Awaited(); }, [this] { return journal_->LandedUnsaved(); },
         [this](const std::vector<std::int32_t>& records) { journal_->Saved(records); }});
    // Set last, so changes noted while loading start no save.
    library_.SetChangeListener([this] { autosave_->NoteChange(); });
}

bool LibrarySession::IsOpen() const {
    return database_->Container() != nullptr;
}

void LibrarySession::Import(const QStringList& paths, bool playFirst) {
    import_->Add(paths, playFirst);
}

void LibrarySession::EndImports(const QStringList& lastFiles) {
    // Also drops the requests still waiting; AddNow then copies on this thread, before the save.
    import_->Stop();
    if (!lastFiles.isEmpty() && IsOpen()) {
        import_->AddNow(lastFiles);
    }
}

void LibrarySession::SaveNow() {
    if (autosave_) {
        autosave_->SaveNow();
    }
}

void LibrarySession::SaveUnsaved() {
    if (autosave_) {
        autosave_->SaveUnsaved();
    }
}

const std::filesystem::path& LibrarySession::DataFolder() const {
    return database_->DataFolder();
}

std::filesystem::path LibrarySession::LibraryFolder() const {
    return database_->LibraryFolder();
}

} // namespace velmo
