// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/database_autosave.h"

#include "library/library.h"
#include "session/save_failure.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace velmo {

DatabaseAutosave::DatabaseAutosave(DatabaseLifecycle& database, const Library& library,
                                   Writer write)
    : database_(database), library_(library), write_(std::move(write)), timer_(new QTimer(this)),
      savedCount_(library.ChangeCount()) {
    if (!write_) {
        write_ = [this](const DatabasePieces& bytes) { database_.WriteSavedBytes(bytes); };
    }
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &DatabaseAutosave::BeginSave);
}

DatabaseAutosave::~DatabaseAutosave() {
    if (writer_.joinable()) {
        writer_.join();
    }
}

void DatabaseAutosave::SetDelays(std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds longest) {
    quiet_ = quiet;
    longest_ = longest;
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
    firstUnsaved_.invalidate();
    DatabasePieces bytes;
    try {
        // Made before the bytes: a copy that lands meanwhile is not counted as saved.
        writingNoted_ = Noted();
        bytes = database_.SavedBytes(Awaiting());
    } catch (const std::exception& error) {
        // Memory ran short, most likely; the close tries again, and so does this later.
        std::fprintf(stderr, "velmo: %s\n", error.what());
        firstUnsaved_.start();
        timer_->start(longest_);
        return;
    }
    ++backgroundSaves_;
    writeError_.reset();
    writer_ = std::thread([this, bytes = std::move(bytes)] {
        try {
            write_(bytes);
        } catch (...) {
            const SaveFailure failure = DescribeSaveFailure(
                database_.DataFolder() / kDatabaseFileName, std::current_exception());
            writeError_ = failure.Line();
            writeJapanese_ = failure.japanese;
        }
        QMetaObject::invokeMethod(this, &DatabaseAutosave::CollectWrite, Qt::QueuedConnection);
    });
}

void DatabaseAutosave::CollectWrite() {
    if (!writer_.joinable()) {
        return; // collected already, by a wait
    }
    writer_.join();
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
    Succeeded(writingNoted_);
    savedCount_ = std::max(savedCount_, writingCount_);
    if (std::exchange(saveWhenWritten_, false)) {
        BeginSave();
    }
}

void DatabaseAutosave::FinishWriting() {
    if (writer_.joinable()) {
        saveWhenWritten_ = false;
        CollectWrite();
    }
}

void DatabaseAutosave::SaveNow() {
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
