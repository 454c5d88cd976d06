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
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QDialog;
class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace velmo {

// One file of an import as the reading thread found it, before its record is made.
struct ImportedFile {
    QString path;
    ReadableFile::Outcome source = ReadableFile::Outcome::Opened;
    // Found below a chosen folder, rather than chosen itself.
    bool inFolder = false;
};

// A copy into the library folder, made once the file's record exists.
struct LibraryCopy {
    QString source;
    QString destination;
    QString fileName;
};

// One request's files and what the window notes about them on the way.
struct ImportBatch {
    std::vector<ImportedFile> files;
    bool playFirst = false;
    // Made by an import rather than for a single file added at once.
    bool imported = false;

    // Several files of the batch replace a record, so the question offers to answer for all.
    bool askForAll = false;
    // The answer given for the rest of the batch.
    std::optional<bool> replaceRest;
    std::int32_t firstAdded = 0;
    bool anyAdded = false;
    // A record was replaced since the views were last rebuilt; they are rebuilt a few times a
    // second, not after every slice, since a rebuild goes through the whole library.
    bool viewsOutOfDate = false;
    std::chrono::steady_clock::time_point viewsRebuilt{};
    QStringList failedCopies;
};

// Brings files into the library without holding up the window. A thread finds the files below
// the chosen folders, checks what each chosen path is and copies the files into the library
// folder; the window makes the records on its own thread, in slices short enough that it keeps
// answering, file after file in the order of the request, and copies a file only once its record
// is made. Requests made while one runs wait their turn. After half a second a progress box
// shows how far it got, with a button that stops it after the current file.
class MidiImport : public QObject {
    Q_OBJECT

public:
    // What the window does, always on its own thread.
    struct Steps {
        // A batch's files are known; called before its first file is added.
        std::function<void(ImportBatch&)> begin;
        // Makes the record of one file, asking what has to be asked; the copy it needs, if any.
        std::function<std::optional<LibraryCopy>(ImportBatch&, const ImportedFile&)> add;
        // After each slice of files: the views are brought up to date.
        std::function<void(ImportBatch&)> endSlice;
        // Every record of the batch is made and every copy done, or the batch was cancelled.
        std::function<void(ImportBatch&)> end;
        // Whether a file name passes; the same test decides for chosen files and files in folders.
        std::function<bool(const QString& name)> takesName;
    };

    MidiImport(QWidget& window, Steps steps);
    ~MidiImport() override;
    MidiImport(const MidiImport&) = delete;
    MidiImport& operator=(const MidiImport&) = delete;

    // Adds the files and every file below the folders among paths, after those asked for before.
    void Add(const QStringList& paths, bool playFirst);
    bool Busy() const { return current_ != nullptr || !waiting_.empty(); }
    // Stops the running batch after the file being added; its records and their copies stay.
    void Cancel();
    // Whether batch is the one running, not stopped: a file whose question was open as the
    // window closed gets no record, since the library has been saved.
    bool Runs(const ImportBatch& batch) const {
        return current_ != nullptr && &current_->batch == &batch;
    }
    // Cancels everything, waits for the copies of the records already made, and calls no step
    // any more: for the window's close.
    void Stop();

    // The progress box, once the running batch has lasted long enough to show it.
    QDialog* ProgressBox() const;
    // How long one slice of record making may take before the window handles its events.
    static constexpr int kSliceMilliseconds = 25;

private:
    struct Request {
        QStringList paths;
        bool playFirst = false;
    };
    // What the window's thread and the reading thread share about the running batch.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        std::deque<LibraryCopy> copies;
        bool noMoreCopies = false;
        QStringList failedCopies;
        std::atomic<bool> stop = false;
    };
    struct Running {
        std::uint64_t serial = 0;
        ImportBatch batch;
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
    void Finish(std::uint64_t serial);
    void ShowProgress();
    void UpdateProgress();

    QWidget& window_;
    Steps steps_;
    std::deque<Request> waiting_;
    std::unique_ptr<Running> current_;
    // A batch stopped while its slice was still running, freed when the slice ends.
    std::unique_ptr<Running> abandoned_;
    std::uint64_t lastSerial_ = 0;
    QTimer* sliceTimer_ = nullptr;
    QTimer* showTimer_ = nullptr;
    QDialog* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    bool inSlice_ = false;
};

} // namespace velmo
