// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/readable_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QTimer;

namespace velmo {

class CopyJournal;
class ImportListener;
class Library;
class Prompter;

// One file of an import as the walk found it, before its record is made.
struct ImportedFile {
    QString path;
    ReadableFile::Outcome source = ReadableFile::Outcome::Opened;
    // Found below a chosen folder, rather than chosen itself.
    bool inFolder = false;
    // Whether the name's bytes are UTF-8, which a record's text can hold; path names no file
    // otherwise.
    bool nameIsText = true;
};

// A copy into the library folder, made once the file's record exists.
struct LibraryCopy {
    QString source;
    QString destination;
    QString fileName;
    // The record that needs it.
    std::int32_t record = 0;
};

// How far the running batch got, for its progress box.
struct ImportProgress {
    bool filesKnown = false;
    int done = 0;
    int total = 0;
    // The path of the file added last; empty before the first.
    QString lastPath;
};

// Brings files into the library without holding up the window. A reader thread finds the files
// below the chosen folders, checks what each chosen path is and copies the files into the
// library folder; the records are made on the window's thread, in slices short enough that it
// keeps answering, file after file in the order of the request, asking through the prompter what
// has to be asked, and a file is copied only once its record is made. A record is saved only
// once its copy is complete, and one whose copy never arrives (cancelled, stopped, failed) is
// not kept, unless the library folder holds a file of its name. A copy lands, in the journal,
// once the library folder's file system is synced after it: the copies made meanwhile are put
// on the disk together, so that a save never holds a record whose file a power cut could take.
// Requests made while one runs wait their turn.
class MidiImport : public QObject {
public:
    // The records are made in library, the copies in libraryFolder and noted in journal until
    // a save holds their records; library, journal, prompter and listener outlive the import.
    MidiImport(Library& library, std::filesystem::path libraryFolder, CopyJournal& journal,
               Prompter& prompter, ImportListener& listener);
    ~MidiImport() override;
    MidiImport(const MidiImport&) = delete;
    MidiImport& operator=(const MidiImport&) = delete;

    // Adds the files and every file below the folders among paths, after those asked for before;
    // the first record made plays when playFirst is set.
    void Add(const QStringList& paths, bool playFirst);
    // The same at once on this thread, copies included, for files given as the window closes:
    // only once Stop has ended what ran.
    void AddNow(const QStringList& paths);
    bool Busy() const { return current_ != nullptr || !waiting_.empty(); }
    // Whether a batch runs, cancelled or not.
    bool Runs() const { return current_ != nullptr; }
    // The running batch's progress; nothing when none runs or it was cancelled.
    std::optional<ImportProgress> Progress() const;
    // Stops the running batch after the file being added, and its copies at once; the records
    // whose copies were made stay.
    void Cancel();
    // Cancels everything, waits for the copies of the records already made, at most
    // kCopiesWait, and makes no record any more: for the window's close and a process's end.
    // The records whose copies did not arrive by then are not kept.
    void Stop();
    static constexpr std::chrono::milliseconds kCopiesWait{5000};
    // How long a copy made may wait for the sync that puts it on the disk, after which it
    // counts as landed in the journal and its record may be saved.
    static constexpr std::chrono::milliseconds kSyncInterval{500};
    // How a copy is made, on the reader thread: CopyIntoLibrary unless set, while no batch runs.
    using Copier = std::function<bool(const QString& source, const QString& destination,
                                      const std::atomic<bool>* abort)>;
    void SetCopier(Copier copier) { copier_ = std::move(copier); }
    // How the copies made are put on the disk, on the syncer thread: a sync of the file system
    // that holds folder (a descriptor) unless set, while no batch runs.
    using Syncer = std::function<void(int folder)>;
    void SetSyncer(Syncer syncer) { syncer_ = std::move(syncer); }

    // Whether a path's name is one of a MIDI file: its last three letters, in any case, "mid".
    static bool TakesMidiName(const QString& path);
    // How long one slice of record making may take before the window handles its events.
    static constexpr int kSliceMilliseconds = 25;

private:
    struct Request {
        QStringList paths;
        bool playFirst = false;
    };
    // One request's files and what the import notes about them on the way.
    struct Batch {
        std::vector<ImportedFile> files;
        bool playFirst = false;
        // Made in slices by the reader's batch, which a close can stop while a question is open.
        bool inSlices = false;
        // Several files of the batch replace a record, so the question offers to answer for all.
        bool askForAll = false;
        // The answer given for the rest of the batch.
        std::optional<bool> replaceRest;
        std::int32_t firstAdded = 0;
        // A record was replaced since the views were last rebuilt; they are rebuilt a few times
        // a second, not after every slice, since a rebuild goes through the whole library.
        bool viewsOutOfDate = false;
        std::chrono::steady_clock::time_point viewsRebuilt{};
    };
    // What the window's thread and the reader thread share about the running batch.
    struct Shared {
        mutable std::mutex lock;
        std::condition_variable changed;
        std::deque<LibraryCopy> copies;
        std::int32_t copying = 0; // the record whose copy the reader is making
        bool noMoreCopies = false;
        bool readerDone = false;
        // Copies that failed, and those given up: their records stay only when the library
        // folder has a file of their name.
        std::vector<LibraryCopy> failedCopies;
        std::vector<LibraryCopy> droppedCopies;
        // The records whose copies are made and wait for the sync, and those whose copies are
        // on the disk, for the journal.
        std::vector<std::int32_t> made;
        std::vector<std::int32_t> landed;
        bool copiesEnded = false;
        // A call to CopiesLanded is on its way to the window's thread.
        bool landingTold = false;
        std::atomic<bool> stop = false;
        // Set, the copy under way is given up and the rest are not made.
        std::atomic<bool> abortCopies = false;
    };
    struct Running {
        std::uint64_t serial = 0;
        Batch batch;
        Shared shared;
        std::thread thread;
        bool filesKnown = false;
        std::size_t next = 0;
        bool cancelled = false;
    };

    void StartNext();
    void Read(Running& running, const QStringList& paths);
    void TakeFiles(std::uint64_t serial, std::vector<ImportedFile> files);
    void AddSlice();
    void CloseCopies();
    // On the syncer thread: puts the copies made on the disk, a few at a time, and hands their
    // records to the window's thread.
    void SyncCopies(Shared& shared, std::uint64_t serial);
    void TellCopiesLanded(std::uint64_t serial);
    void CopiesLanded(std::uint64_t serial);
    // Notes in the journal the copies the reader put on the disk so far.
    void NoteLanded(Running& running);
    void Finish(std::uint64_t serial);
    // The records of copies that never arrived, removed unless the library folder holds their
    // files; answers the failed ones' names.
    QStringList DropRecordsWithoutFiles(Running& running);

    void BeginBatch(Batch& batch);
    // One file's record, made as adding files one at a time makes it; the copy it needs.
    std::optional<LibraryCopy> MakeRecord(Batch& batch, const ImportedFile& source);
    bool AnswersReplace(Batch& batch, const std::string& question);
    void ShowRecords(Batch& batch, bool last);
    void EndBatch(Batch& batch, const QStringList& failedCopies);
    // The record made and its copy noted, the copy queued for the reader.
    void QueueCopy(Running& running, LibraryCopy copy);
    bool LibraryFolderHolds(const QString& fileName) const;
    // Runs a step of record making; an error escaping it goes to the listener.
    template <typename Step> void Guarded(const Step& step);

    Library& library_;
    std::filesystem::path libraryFolder_;
    CopyJournal& journal_;
    Copier copier_;
    Syncer syncer_;
    Prompter& prompter_;
    ImportListener& listener_;
    std::deque<Request> waiting_;
    std::unique_ptr<Running> current_;
    // A batch stopped while its slice was still running, freed when the slice ends.
    std::unique_ptr<Running> abandoned_;
    std::uint64_t lastSerial_ = 0;
    QTimer* sliceTimer_ = nullptr;
    bool inSlice_ = false;
};

} // namespace velmo
