// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/database_lifecycle.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QTimer;

namespace velmo {

class Library;

// Saves the database a short while after the user changed it, so that a crash loses at most
// the last seconds: the quiet time after the last change, and no later than the longest wait
// after the first change no save holds yet. The bytes are made on the user-interface thread,
// where the library changes; a thread of its own writes them, syncs them and puts them in
// place, one write at a time. A change made while a write is under way is kept for the next.
// A background save that fails is reported on standard error, in Japanese and English, and to
// the listener, once for a run of failures, and tried again later; the next save that succeeds
// is told as well. The close still saves and reports as ever.
class DatabaseAutosave : public QObject {
public:
    static constexpr std::chrono::milliseconds kQuietTime{2000};
    static constexpr std::chrono::milliseconds kLongestWait{10000};

    // What the writer thread runs: writes the bytes, syncs them and puts them in place, or
    // raises what went wrong.
    using Writer = std::function<void(const DatabasePieces& bytes)>;

    // Counts what library holds now as saved, database's container being library's; both
    // outlive this object. The bytes go through write, the database's own writing when empty.
    DatabaseAutosave(DatabaseLifecycle& database, const Library& library, Writer write = {});
    // Waits for a write under way.
    ~DatabaseAutosave() override;
    DatabaseAutosave(const DatabaseAutosave&) = delete;
    DatabaseAutosave& operator=(const DatabaseAutosave&) = delete;

    void SetDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds longest);

    // What a save must know of the copies an import makes: the records it leaves out, as their
    // copies are not complete; those it holds whose copies are noted; and that a save holding
    // these is on disk.
    struct Copies {
        std::function<std::vector<std::int32_t>()> awaiting;
        std::function<std::vector<std::int32_t>()> noted;
        std::function<void(const std::vector<std::int32_t>&)> saved;
    };
    void SetCopies(Copies copies);
    // Hears that saving failed (failure: what went wrong, in Japanese) and, with null, that a
    // save succeeded after a failure.
    using FailureListener = std::function<void(const std::string* failure)>;
    void SetFailureListener(FailureListener listener);
    // Called after each change to the database.
    void NoteChange();

    // Saves at once, after the write under way, as the close does; raises what SaveDatabase
    // raises, and the changes stay unsaved then.
    void SaveNow();
    // SaveNow when some change is not on disk yet; for a process that is about to end.
    void SaveUnsaved();
    // Whether a change was made that no completed save holds.
    bool HasUnsavedChanges() const;
    // Waits until the write under way, if any, is complete.
    void FinishWriting();
    // The background saves begun so far.
    int BackgroundSaves() const { return backgroundSaves_; }

private:
    void Schedule();
    void BeginSave();
    void CollectWrite();
    std::vector<std::int32_t> Awaiting() const;
    std::vector<std::int32_t> Noted() const;
    // A save is on disk, holding the noted copies.
    void Succeeded(const std::vector<std::int32_t>& noted);
    void Failed(const std::string& failure);

    DatabaseLifecycle& database_;
    const Library& library_;
    Writer write_;
    std::chrono::milliseconds quiet_ = kQuietTime;
    std::chrono::milliseconds longest_ = kLongestWait;
    QTimer* timer_ = nullptr;
    QElapsedTimer firstUnsaved_;     // started by the first change that waits for a save
    std::uint64_t savedCount_ = 0;   // the change count the file on disk holds
    std::uint64_t writingCount_ = 0; // the one the write under way holds
    bool saveWhenWritten_ = false;
    bool lastWriteFailed_ = false;
    int backgroundSaves_ = 0;
    std::thread writer_;
    std::optional<std::string> writeError_; // set by the writer before it ends, both languages
    std::string writeJapanese_;             // and in Japanese alone
    Copies copies_;
    std::vector<std::int32_t> writingNoted_; // the noted copies the write under way holds
    FailureListener failureListener_;
};

} // namespace velmo
