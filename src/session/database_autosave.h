// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/database_lifecycle.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QTimer;

namespace velmo {

class Library;
class SavePieceQueue;

// Saves the database a short while after the user changed it, so that a crash loses at most
// the last seconds: the quiet time after the last change, and no later than the longest wait
// after the first change no save holds yet. The bytes are made on the user-interface thread,
// where the library changes, in slices of a few milliseconds with the window's events between
// them; a thread of its own writes them as they come, syncs them and puts them in place, one
// write at a time. A change made while the bytes are being made abandons that save (its file
// goes) for a later one; after a few saves abandoned in a row, the next is made in one go. A
// change made while they are written is kept for the next. A background save that fails is
// reported on standard error, in Japanese and English, and to the listener, once for a run of
// failures, and tried again later; the next save that succeeds is told as well. The close
// still saves and reports as ever.
class DatabaseAutosave : public QObject {
public:
    static constexpr std::chrono::milliseconds kQuietTime{2000};
    static constexpr std::chrono::milliseconds kLongestWait{10000};
    // How long a slice of the bytes takes at most, as far as it can be foreseen.
    static constexpr std::chrono::microseconds kSliceTime{5000};
    // Saves abandoned in a row before one is made in one go.
    static constexpr int kMostAbandoned = 3;

    // Runs on the writer thread before each write; for tests that hold a write up.
    using WriteGate = std::function<void()>;

    // Counts what library holds now as saved, database's container being library's; both
    // outlive this object.
    DatabaseAutosave(DatabaseLifecycle& database, const Library& library, WriteGate gate = {});
    // Abandons the bytes being made and waits for the writer.
    ~DatabaseAutosave() override;
    DatabaseAutosave(const DatabaseAutosave&) = delete;
    DatabaseAutosave& operator=(const DatabaseAutosave&) = delete;

    void SetDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds longest);
    // Makes each slice chunksPerSlice chunks of itemsPerChunk items rather than what fits in
    // kSliceTime: for a small library that is to be saved in many slices.
    void SetSlices(std::size_t itemsPerChunk, int chunksPerSlice);
    // Told after each slice but the last, on this thread; for tests that act between slices.
    void SetSliceListener(std::function<void()> listener);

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

    // Saves at once, as the close does, the background save under way abandoned or, once its
    // bytes are made, written first; raises what SaveDatabase raises, and the changes stay
    // unsaved then.
    void SaveNow();
    // SaveNow when some change is not on disk yet, after the background save under way is
    // complete; for a process that is about to end.
    void SaveUnsaved();
    // Whether a change was made that no completed save holds.
    bool HasUnsavedChanges() const;
    // Makes the rest of the background save under way, if any, at once, and waits until it is
    // written.
    void FinishWriting();
    // The background saves begun so far, and those of them abandoned for a change.
    int BackgroundSaves() const { return backgroundSaves_; }
    int AbandonedSaves() const { return abandonedSaves_; }

private:
    void Schedule();
    void BeginSave();
    void StartWriter();
    void MakeSlice();
    void EndMaking();
    // The bytes being made are dropped, and with them the file they went to.
    void DropMaking();
    // The same for a change: the save is made again later.
    void AbandonSave();
    // What went wrong while the bytes were made: memory ran short, most likely.
    void MakingFailed(const std::exception& error);
    void CollectWrite();
    std::vector<std::int32_t> Awaiting() const;
    std::vector<std::int32_t> Noted() const;
    // A save is on disk, holding the noted copies.
    void Succeeded(const std::vector<std::int32_t>& noted);
    void Failed(const std::string& failure);

    DatabaseLifecycle& database_;
    const Library& library_;
    WriteGate gate_;
    std::chrono::milliseconds quiet_ = kQuietTime;
    std::chrono::milliseconds longest_ = kLongestWait;
    QTimer* timer_ = nullptr;
    QTimer* sliceTimer_ = nullptr;
    QElapsedTimer firstUnsaved_;     // started by the first change that waits for a save
    QElapsedTimer savingSince_;      // the first unsaved change of the save under way
    std::uint64_t savedCount_ = 0;   // the change count the file on disk holds
    std::uint64_t writingCount_ = 0; // the one the write under way holds
    bool saveWhenWritten_ = false;
    bool lastWriteFailed_ = false;
    int backgroundSaves_ = 0;
    int abandonedSaves_ = 0;
    int abandonedInARow_ = 0;
    std::size_t itemsPerChunk_;
    int fixedChunksPerSlice_ = 0; // 0: as many as fit in kSliceTime
    int chunksPerSlice_ = 4;
    std::unique_ptr<DatabaseBytesWriter> making_; // the bytes of the save under way, until made
    std::shared_ptr<SavePieceQueue> pieces_;      // shared with its writer
    std::thread writer_;
    std::optional<std::string> writeError_; // set by the writer before it ends, both languages
    std::string writeJapanese_;             // and in Japanese alone
    Copies copies_;
    std::vector<std::int32_t> writingNoted_; // the noted copies the write under way holds
    FailureListener failureListener_;
    std::function<void()> sliceListener_;
};

} // namespace velmo
