// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/midi_import.h"

#include "library/folder_files.h"
#include "session/library_file_copy.h"
#include "store/file_descriptor.h"
#include "ui/application/application_title.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmo {

namespace {

// A batch that ends sooner shows no progress box.
constexpr int kProgressDelayMilliseconds = 500;
// How often a slice waits for a box or dialog of the window to close.
constexpr int kModalRetryMilliseconds = 50;

bool IsFolder(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

MidiImport::MidiImport(QWidget& window, Steps steps)
    : QObject(&window), window_(window), steps_(std::move(steps)) {
    sliceTimer_ = new QTimer(this);
    sliceTimer_->setSingleShot(true);
    connect(sliceTimer_, &QTimer::timeout, this, &MidiImport::AddSlice);
    showTimer_ = new QTimer(this);
    showTimer_->setSingleShot(true);
    connect(showTimer_, &QTimer::timeout, this, &MidiImport::ShowProgress);
}

MidiImport::~MidiImport() {
    Stop();
}

void MidiImport::Add(const QStringList& paths, bool playFirst) {
    waiting_.push_back(Request{paths, playFirst});
    StartNext();
}

void MidiImport::StartNext() {
    if (current_ != nullptr || waiting_.empty()) {
        return;
    }
    Request request = std::move(waiting_.front());
    waiting_.pop_front();
    current_ = std::make_unique<Running>();
    current_->serial = ++lastSerial_;
    current_->batch.playFirst = request.playFirst;
    current_->batch.imported = true;
    Running* running = current_.get();
    running->thread =
        std::thread([this, running, paths = std::move(request.paths)] { Read(*running, paths); });
    showTimer_->start(kProgressDelayMilliseconds);
}

// ---- The reading thread ----

void MidiImport::Read(Running& running, const QStringList& paths) {
    Shared& shared = running.shared;
    const auto takes = [this](const std::filesystem::path& name) {
        return steps_.takesName(QFile::decodeName(name.c_str()));
    };
    std::vector<ImportedFile> files;
    for (const QString& path : paths) {
        if (shared.stop) {
            break;
        }
        if (IsFolder(path)) {
            const std::filesystem::path folder(QFile::encodeName(path).toStdString());
            for (const std::filesystem::path& file :
                 RegularFilesBelow(folder, takes, shared.stop)) {
                files.push_back(
                    {QFile::decodeName(file.c_str()), ReadableFile::Outcome::Opened, true});
            }
        } else {
            // What the path is decides whether the window adds it or says why not; only the
            // names it takes are looked at, as they may be anything.
            const ReadableFile::Outcome outcome =
                steps_.takesName(path)
                    ? ReadableFile::Open(QFile::encodeName(path).toStdString()).Result()
                    : ReadableFile::Outcome::NotAFile;
            files.push_back({path, outcome, false});
        }
    }
    QMetaObject::invokeMethod(
        this,
        [this, serial = running.serial, found = std::move(files)]() mutable {
            TakeFiles(serial, std::move(found));
        },
        Qt::QueuedConnection);

    // Then the copies, in the order the records were made, until the window has made the last.
    QString copiedInto;
    for (;;) {
        LibraryCopy copy;
        {
            std::unique_lock lock(shared.lock);
            shared.changed.wait(lock,
                                [&] { return !shared.copies.empty() || shared.noMoreCopies; });
            if (shared.copies.empty()) {
                break;
            }
            copy = std::move(shared.copies.front());
            shared.copies.pop_front();
        }
        if (!CopyIntoLibrary(copy.source, copy.destination)) {
            const std::lock_guard lock(shared.lock);
            shared.failedCopies.append(copy.fileName);
        }
        copiedInto = QFileInfo(copy.destination).path();
    }
    // The copies' names are put on the disk once for the batch rather than once for each file.
    if (!copiedInto.isEmpty()) {
        const FileDescriptor folder(
            ::open(QFile::encodeName(copiedInto).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.IsOpen()) {
            ::fsync(folder.Get());
        }
    }
    QMetaObject::invokeMethod(
        this, [this, serial = running.serial] { Finish(serial); }, Qt::QueuedConnection);
}

// ---- The window's thread ----

void MidiImport::TakeFiles(std::uint64_t serial, std::vector<ImportedFile> files) {
    if (current_ == nullptr || current_->serial != serial) {
        return;
    }
    current_->batch.files = std::move(files);
    current_->filesKnown = true;
    if (current_->cancelled) {
        CloseCopies();
        return;
    }
    steps_.begin(current_->batch);
    UpdateProgress();
    sliceTimer_->start(0);
}

void MidiImport::AddSlice() {
    if (inSlice_ || current_ == nullptr || !current_->filesKnown || current_->cancelled) {
        return;
    }
    // While a box or dialog is open the window takes no other input, and adds nothing either.
    if (QApplication::activeModalWidget() != nullptr) {
        sliceTimer_->start(kModalRetryMilliseconds);
        return;
    }
    inSlice_ = true;
    Running* running = current_.get();
    ImportBatch& batch = running->batch;
    QElapsedTimer clock;
    clock.start();
    while (running->next < batch.files.size() && !running->cancelled &&
           clock.elapsed() < kSliceMilliseconds) {
        const ImportedFile& file = batch.files[running->next];
        std::optional<LibraryCopy> copy = steps_.add(batch, file);
        ++running->next;
        if (copy) {
            const std::lock_guard lock(running->shared.lock);
            running->shared.copies.push_back(std::move(*copy));
            running->shared.changed.notify_one();
        }
    }
    inSlice_ = false;
    if (running != current_.get()) {
        // Stopped while a question of this slice was open.
        abandoned_.reset();
        return;
    }
    steps_.endSlice(batch);
    UpdateProgress();
    if (running->next >= batch.files.size() || running->cancelled) {
        CloseCopies();
    } else {
        sliceTimer_->start(0);
    }
}

void MidiImport::CloseCopies() {
    Shared& shared = current_->shared;
    const std::lock_guard lock(shared.lock);
    shared.noMoreCopies = true;
    shared.changed.notify_one();
}

void MidiImport::Finish(std::uint64_t serial) {
    if (current_ == nullptr || current_->serial != serial) {
        return;
    }
    current_->thread.join();
    std::unique_ptr<Running> done = std::move(current_);
    done->batch.failedCopies = done->shared.failedCopies;
    showTimer_->stop();
    delete progress_;
    progress_ = nullptr;
    if (done->filesKnown) {
        steps_.end(done->batch);
    }
    StartNext();
}

void MidiImport::Cancel() {
    if (current_ == nullptr || current_->cancelled) {
        return;
    }
    current_->cancelled = true;
    current_->shared.stop = true;
    // A slice under way closes them itself once its file is done; one that has not yet known its
    // files closes them when they come.
    if (current_->filesKnown && !inSlice_) {
        CloseCopies();
    }
}

void MidiImport::Stop() {
    waiting_.clear();
    sliceTimer_->stop();
    showTimer_->stop();
    delete progress_;
    progress_ = nullptr;
    if (current_ == nullptr) {
        return;
    }
    current_->cancelled = true;
    current_->shared.stop = true;
    CloseCopies();
    // The copies of the records already made are finished before the library is saved.
    current_->thread.join();
    if (inSlice_) {
        abandoned_ = std::move(current_);
    } else {
        current_.reset();
    }
}

// ---- Progress ----

QDialog* MidiImport::ProgressBox() const {
    return progress_;
}

void MidiImport::ShowProgress() {
    if (current_ == nullptr || current_->cancelled) {
        return;
    }
    progress_ = new QDialog(&window_);
    progress_->setWindowTitle(QString::fromUtf8(kApplicationTitle));
    progress_->setAccessibleName(QStringLiteral("ファイルの追加"));
    // Never modal: the window stays open to its close box, and keeps drawing itself.
    progress_->setWindowModality(Qt::NonModal);
    auto* column = new QVBoxLayout(progress_);
    progressText_ = new QLabel(progress_);
    progressText_->setTextFormat(Qt::PlainText);
    progressText_->setMinimumWidth(progressText_->fontMetrics().averageCharWidth() * 50);
    column->addWidget(progressText_);
    progressBar_ = new QProgressBar(progress_);
    progressBar_->setAccessibleName(QStringLiteral("追加の進み具合"));
    column->addWidget(progressBar_);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), progress_);
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    column->addWidget(cancel, 0, Qt::AlignRight);
    // The button, Escape and the close box all cancel.
    connect(cancel, &QPushButton::clicked, progress_, &QDialog::reject);
    connect(progress_, &QDialog::rejected, this, &MidiImport::Cancel);
    UpdateProgress();
    progress_->show();
}

void MidiImport::UpdateProgress() {
    if (progress_ == nullptr || current_ == nullptr || current_->cancelled) {
        return;
    }
    const Running& running = *current_;
    if (!running.filesKnown) {
        progressBar_->setRange(0, 0);
        progressText_->setText(QStringLiteral("追加するファイルを探しています…"));
        return;
    }
    const auto total = static_cast<int>(running.batch.files.size());
    const auto done = static_cast<int>(running.next);
    progressBar_->setRange(0, total);
    progressBar_->setValue(done);
    const QString name =
        done > 0 ? QFileInfo(running.batch.files[running.next - 1].path).fileName() : QString();
    progressText_->setText(
        QStringLiteral("%1 / %2 件を追加しました。\n%3").arg(done).arg(total).arg(name));
}

} // namespace velmo
