// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/database_autosave.h"

#include "library/library.h"
#include "session/save_failure.h"
#include "session/save_piece_queue.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

namespace velmo {

DatabaseAutosave::DatabaseAutosave(DatabaseLifecycle& database, const Library& library,
                                   WriteGate gate)
    : database_(database), library_(library), gate_(std::move(gate)), timer_(new QTimer(this)),
      sliceTimer_(new QTimer(this)), savedCount_(library.ChangeCount()),
      itemsPerChunk_(ComponentStreamWriter::kItemsPerChunk) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &DatabaseAutosave::BeginSave);
    // The next slice once the events that came meanwhile are handled.
    sliceTimer_->setSingleShot(true);
    sliceTimer_->setInterval(0);
    connect(sliceTimer_, &QTimer::timeout, this, &DatabaseAutosave::MakeSlice);
}

DatabaseAutosave::~DatabaseAutosave() {
    if (making_) {
        DropMaking();
    }
    if (writer_.joinable()) {
        writer_.join();
    }
}

void DatabaseAutosave::SetDelays(std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds longest) {
    quiet_ = quiet;
    longest_ = longest;
}

void DatabaseAutosave::SetSlices(std::size_t itemsPerChunk, int chunksPerSlice) {
    itemsPerChunk_ = itemsPerChunk;
    fixedChunksPerSlice_ = chunksPerSlice;
}

void DatabaseAutosave::SetSliceListener(std::function<void()> listener) {
    sliceListener_ = std::move(listener);
}

void DatabaseAutosave::SetCopies(Copies copies) {
    copies_ = std::move(copies);
}

void DatabaseAutosave::SetFailureListener(FailureListener listener) {
    failureListener_ = std::move(listener);
}

std::vector<std::int32_t> DatabaseAutosave::Awaiting() const {
    return copies_.awaiting ? copies_.awaiting() : std::vector<std::int32_t>();
}

std::vector<std::int32_t> DatabaseAutosave::Noted() const {
    return copies_.noted ? copies_.noted() : std::vector<std::int32_t>();
}

void DatabaseAutosave::Succeeded(const std::vector<std::int32_t>& noted) {
    if (copies_.saved) {
        copies_.saved(noted);
    }
    if (std::exchange(lastWriteFailed_, false) && failureListener_) {
        failureListener_(nullptr);
    }
}

void DatabaseAutosave::Failed(const std::string& failure) {
    // Once for a run of failures, which a full disk or a folder gone would repeat.
    if (!std::exchange(lastWriteFailed_, true) && failureListener_) {
        failureListener_(&failure);
    }
}

void DatabaseAutosave::NoteChange() {
    // The bytes made so far hold the library as it was.
    if (making_) {
        AbandonSave();
    }
    if (!firstUnsaved_.isValid()) {
        firstUnsaved_.start();
    }
    Schedule();
}

void DatabaseAutosave::Schedule() {
    const auto waited =
        std::chrono::milliseconds(firstUnsaved_.isValid() ? firstUnsaved_.elapsed() : 0);
    const auto left = std::max(std::chrono::milliseconds(0), longest_ - waited);
    timer_->start(std::min(quiet_, left));
}

void DatabaseAutosave::BeginSave() {
    if (writer_.joinable()) {
        saveWhenWritten_ = true; // right after the write under way
        return;
    }
    if (!HasUnsavedChanges()) {
        firstUnsaved_.invalidate();
        return;
    }
    writingCount_ = library_.ChangeCount();
    // Changes from now on wait for the next save, and their longest wait starts with them.
    savingSince_ = firstUnsaved_;
    firstUnsaved_.invalidate();
    try {
        // Made before the bytes: a copy that lands meanwhile is not counted as saved.
        writingNoted_ = Noted();
        making_ = database_.SavedBytes(Awaiting(), itemsPerChunk_);
    } catch (const std::exception& error) {
        MakingFailed(error);
        return;
    }
    if (!making_) {
        return; // no database
    }
    ++backgroundSaves_;
    try {
        StartWriter();
    } catch (const std::system_error& error) {
        making_.reset(); // no thread to be had now
        pieces_.reset();
        MakingFailed(error);
        return;
    }
    if (abandonedInARow_ >= kMostAbandoned) {
        // The library keeps changing: this save is made at once, and held whole if need be.
        try {
            making_->WriteRest(*pieces_);
        } catch (const std::exception& error) {
            DropMaking();
            MakingFailed(error);
            return;
        }
        EndMaking();
    } else {
        sliceTimer_->start();
    }
}

void DatabaseAutosave::StartWriter() {
    writeError_.reset();
    pieces_ = std::make_shared<SavePieceQueue>([this] {
        QMetaObject::invokeMethod(this, &DatabaseAutosave::MakeSlice, Qt::QueuedConnection);
    });
    writer_ = std::thread([this, pieces = pieces_] {
        try {
            if (gate_) {
                gate_();
            }
            const std::unique_ptr<DatabaseFileOutput> file = database_.CreateSaveFile();
            std::vector<std::uint8_t> piece;
            while (pieces->Next(piece)) {
                file->Take(piece);
            }
            // An abandoned save's file goes with file.
            if (!pieces->Abandoned()) {
                database_.PutSaveInPlace(*file, pieces->StreamStart());
            }
        } catch (...) {
            pieces->Stop();
            const SaveFailure failure = DescribeSaveFailure(
                database_.DataFolder() / kDatabaseFileName, std::current_exception());
            writeError_ = failure.Line();
            writeJapanese_ = failure.japanese;
        }
        QMetaObject::invokeMethod(this, &DatabaseAutosave::CollectWrite, Qt::QueuedConnection);
    });
}

void DatabaseAutosave::MakeSlice() {
    if (!making_) {
        return;
    }
    if (library_.ChangeCount() != writingCount_) {
        AbandonSave(); // changed without a word: made again later
        Schedule();
        return;
    }
    if (pieces_->Stopped()) {
        making_.reset(); // the writer failed, and tells so
        return;
    }
    if (pieces_->HoldBack()) {
        return; // the writer calls again
    }
    const int chunks = fixedChunksPerSlice_ > 0 ? fixedChunksPerSlice_ : chunksPerSlice_;
    QElapsedTimer slice;
    slice.start();
    bool made = false;
    try {
        made = making_->WriteNext(*pieces_, chunks);
    } catch (const std::exception& error) {
        DropMaking();
        MakingFailed(error);
        return;
    }
    // As many chunks next time as would have filled the slice, at most twice as many.
    const auto took = std::max<qint64>(1, slice.nsecsElapsed() / 1000);
    chunksPerSlice_ = std::clamp(
        static_cast<int>(static_cast<qint64>(chunks) * kSliceTime.count() / took), 1, 2 * chunks);
    if (made) {
        EndMaking();
        return;
    }
    sliceTimer_->start();
    if (sliceListener_) {
        sliceListener_();
    }
}

void DatabaseAutosave::EndMaking() {
    pieces_->End(making_->StreamStart());
    making_.reset();
}

void DatabaseAutosave::DropMaking() {
    making_.reset();
    pieces_->Abandon();
    sliceTimer_->stop();
}

void DatabaseAutosave::AbandonSave() {
    DropMaking();
    ++abandonedSaves_;
    ++abandonedInARow_;
    // The changes that save held still wait, since they first did.
    if (savingSince_.isValid() &&
        (!firstUnsaved_.isValid() || savingSince_.elapsed() > firstUnsaved_.elapsed())) {
        firstUnsaved_ = savingSince_;
    }
}

void DatabaseAutosave::MakingFailed(const std::exception& error) {
    // The close tries again, and so does this later.
    std::fprintf(stderr, "velmo: %s\n", error.what());
    if (!firstUnsaved_.isValid()) {
        firstUnsaved_.start();
    }
    timer_->start(longest_);
}

void DatabaseAutosave::CollectWrite() {
    if (!writer_.joinable()) {
        return; // collected already, by a wait
    }
    writer_.join();
    making_.reset();
    const bool abandoned = pieces_->Abandoned() && !writeError_;
    pieces_.reset();
    if (abandoned) {
        if (std::exchange(saveWhenWritten_, false)) {
            BeginSave();
        }
        return;
    }
    if (writeError_) {
        // Once for a run of failures, which a full disk or a folder gone would repeat.
        if (!lastWriteFailed_) {
            std::fprintf(stderr, "%s\n", writeError_->c_str());
        }
        Failed(writeJapanese_);
        if (!firstUnsaved_.isValid()) {
            firstUnsaved_.start();
        }
        timer_->start(longest_);
        return;
    }
    abandonedInARow_ = 0;
    Succeeded(writingNoted_);
    savedCount_ = std::max(savedCount_, writingCount_);
    if (std::exchange(saveWhenWritten_, false)) {
        BeginSave();
    }
}

void DatabaseAutosave::FinishWriting() {
    if (making_) {
        try {
            making_->WriteRest(*pieces_);
            EndMaking();
        } catch (const std::exception& error) {
            DropMaking();
            MakingFailed(error);
        }
    }
    if (writer_.joinable()) {
        saveWhenWritten_ = false;
        CollectWrite();
    }
}

void DatabaseAutosave::SaveNow() {
    // The whole is saved here: the bytes being made are not needed.
    if (making_) {
        DropMaking();
    }
    FinishWriting();
    const std::uint64_t count = library_.ChangeCount();
    const std::vector<std::int32_t> noted = Noted();
    try {
        database_.SaveDatabase(Awaiting());
    } catch (...) {
        // The caller tells of it; the next save that succeeds is told.
        lastWriteFailed_ = true;
        throw;
    }
    savedCount_ = count;
    abandonedInARow_ = 0;
    Succeeded(noted);
    firstUnsaved_.invalidate();
    timer_->stop();
}

void DatabaseAutosave::SaveUnsaved() {
    FinishWriting();
    if (HasUnsavedChanges()) {
        SaveNow();
    }
}

bool DatabaseAutosave::HasUnsavedChanges() const {
    return library_.ChangeCount() != savedCount_;
}

} // namespace velmo
