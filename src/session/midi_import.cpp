// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/midi_import.h"

#include "library/folder_files.h"
#include "library/library.h"
#include "library/library_items.h"
#include "library/midi_file_messages.h"
#include "library/midi_records.h"
#include "session/copy_journal.h"
#include "session/import_listener.h"
#include "session/library_file_copy.h"
#include "session/prompter.h"
#include "store/file_descriptor.h"
#include "store/vessel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace velmo {

namespace {

// How often a slice waits for a box or dialog of the window to close.
constexpr int kModalRetryMilliseconds = 50;
// How often the views are rebuilt while an import replaces records.
constexpr std::chrono::milliseconds kViewsRebuildInterval{250};

constexpr const char* kLineBreakInNameMessage =
    "ファイル名に改行が含まれているため、追加できません。";
constexpr const char* kNotTextNameMessage =
    "ファイル名が UTF-8 の文字ではないため、追加できません。";

bool IsFolder(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The files of a request: the chosen files as they are, each folder's files below it in the
// order of their paths. Runs on the reader thread, or on the window's for AddNow.
std::vector<ImportedFile> FindFiles(const QStringList& paths, const std::atomic<bool>& stop) {
    const auto takes = [](const std::filesystem::path& name) {
        return MidiImport::TakesMidiName(QFile::decodeName(name.c_str()));
    };
    std::vector<ImportedFile> files;
    for (const QString& path : paths) {
        if (stop) {
            break;
        }
        if (IsFolder(path)) {
            const std::filesystem::path folder(QFile::encodeName(path).toStdString());
            for (const std::filesystem::path& file : RegularFilesBelow(folder, takes, stop)) {
                const QString decoded = QFile::decodeName(file.c_str());
                files.push_back({decoded, ReadableFile::Outcome::Opened, true,
                                 QFile::encodeName(decoded) == file.c_str()});
            }
        } else {
            // What the path is decides whether a record is made or the user told why not; only
            // the names it takes are looked at, as they may be anything.
            const ReadableFile::Outcome outcome =
                MidiImport::TakesMidiName(path)
                    ? ReadableFile::Open(QFile::encodeName(path).toStdString()).Result()
                    : ReadableFile::Outcome::NotAFile;
            // A name given as text was decoded already: bytes that are not UTF-8 became U+FFFD.
            const bool nameIsText = !(outcome == ReadableFile::Outcome::Missing &&
                                      path.contains(QChar::ReplacementCharacter));
            files.push_back({path, outcome, false, nameIsText});
        }
    }
    return files;
}

FileDescriptor OpenFolder(const std::filesystem::path& folder) {
    return FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The copies made, their contents and their names, are put on the disk together: one sync of
// the file system for many files rather than one for each, which a collection of ten thousand
// would wait for ten thousand times.
void SyncFileSystemOf(int folder) {
    if (folder >= 0) {
        ::syncfs(folder);
    }
}

// A record's "File" value holds its name as one line; a name with a line break would never play.
bool HasLineBreak(const QString& name) {
    return name.contains(u'\n') || name.contains(u'\r');
}

// The name as the message box can show it on its first line.
std::string OnOneLine(QString name) {
    return name.replace(u'\r', u' ').replace(u'\n', u' ').toStdString();
}

// Names the files whose copies failed, a few of them when there are many.
std::string FailedCopiesMessage(const QStringList& fileNames) {
    constexpr qsizetype kNamesShown = 10;
    QStringList lines = fileNames.mid(0, kNamesShown);
    if (fileNames.size() > kNamesShown) {
        lines.append(QStringLiteral("ほか %1 個").arg(fileNames.size() - kNamesShown));
    }
    return lines.join(QStringLiteral("\r\n")).toStdString() +
           "\r\nライブラリフォルダにコピーできませんでした。";
}

// The name the record of the file at path takes: its last part.
QString FileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The ID of the last record in library order, the one just added; 0 without records.
std::int32_t LastRecordId(Library& library) {
    const TVessel* source = GetSourceVessel(library);
    if (source == nullptr || source->Items().Count() == 0) {
        return 0;
    }
    return ItemID(*source->Items().Children(source->Items().Count() - 1));
}

} // namespace

MidiImport::MidiImport(Library& library, std::filesystem::path libraryFolder, CopyJournal& journal,
                       Prompter& prompter, ImportListener& listener)
    : library_(library), libraryFolder_(std::move(libraryFolder)), journal_(journal),
      prompter_(prompter), listener_(listener) {
    sliceTimer_ = new QTimer(this);
    sliceTimer_->setSingleShot(true);
    connect(sliceTimer_, &QTimer::timeout, this, &MidiImport::AddSlice);
}

MidiImport::~MidiImport() {
    Stop();
}

bool MidiImport::TakesMidiName(const QString& path) {
    return path.right(3).toLower() == QStringLiteral("mid");
}

template <typename Step> void MidiImport::Guarded(const Step& step) {
    try {
        step();
    } catch (...) {
        listener_.ReportError(std::current_exception());
    }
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
    current_->batch.inSlices = true;
    Running* running = current_.get();
    running->thread =
        std::thread([this, running, paths = std::move(request.paths)] { Read(*running, paths); });
    listener_.ImportProgressed();
}

// ---- The reader thread ----

void MidiImport::Read(Running& running, const QStringList& paths) {
    Shared& shared = running.shared;
    QMetaObject::invokeMethod(
        this,
        [this, serial = running.serial, found = FindFiles(paths, shared.stop)]() mutable {
            TakeFiles(serial, std::move(found));
        },
        Qt::QueuedConnection);

    // The copies made go to the disk on a thread of their own, so that the next ones need not
    // wait for it.
    std::thread syncer([this, &shared, serial = running.serial] { SyncCopies(shared, serial); });
    // Then the copies, in the order the records were made, until the last record is made.
    for (;;) {
        LibraryCopy copy;
        {
            std::unique_lock lock(shared.lock);
            shared.changed.wait(lock, [&] {
                return !shared.copies.empty() || shared.noMoreCopies || shared.abortCopies;
            });
            if (shared.abortCopies) {
                shared.droppedCopies.insert(shared.droppedCopies.end(), shared.copies.begin(),
                                            shared.copies.end());
                shared.copies.clear();
                break;
            }
            if (shared.copies.empty()) {
                break;
            }
            copy = std::move(shared.copies.front());
            shared.copies.pop_front();
            shared.copying = copy.record;
        }
        const bool copied =
            copier_ ? copier_(copy.source, copy.destination, &shared.abortCopies)
                    : CopyIntoLibrary(copy.source, copy.destination, &shared.abortCopies);
        bool tell = false;
        {
            const std::lock_guard lock(shared.lock);
            if (copied) {
                shared.made.push_back(copy.record);
            } else if (shared.abortCopies) {
                shared.droppedCopies.push_back(copy);
            } else {
                shared.failedCopies.push_back(copy);
            }
            shared.copying = 0;
            // A copy made counts for the progress only once the syncer has it on the disk.
            tell = !copied && !std::exchange(shared.landingTold, true);
        }
        shared.changed.notify_all();
        if (tell) {
            TellCopiesLanded(running.serial);
        }
    }
    {
        const std::lock_guard lock(shared.lock);
        shared.copiesEnded = true;
    }
    shared.changed.notify_all();
    syncer.join();
    {
        const std::lock_guard lock(shared.lock);
        shared.readerDone = true;
    }
    shared.changed.notify_all();
    QMetaObject::invokeMethod(
        this, [this, serial = running.serial] { Finish(serial); }, Qt::QueuedConnection);
}

void MidiImport::SyncCopies(Shared& shared, std::uint64_t serial) {
    const FileDescriptor folder = OpenFolder(libraryFolder_);
    std::unique_lock lock(shared.lock);
    for (;;) {
        shared.changed.wait(lock, [&] { return !shared.made.empty() || shared.copiesEnded; });
        if (shared.made.empty()) {
            return;
        }
        // The copies made meanwhile go to the disk with these.
        shared.changed.wait_for(lock, kSyncInterval, [&] { return shared.copiesEnded; });
        // They stay among those made until they are on the disk.
        const auto synced = static_cast<std::ptrdiff_t>(shared.made.size());
        lock.unlock();
        if (syncer_) {
            syncer_(folder.Get());
        } else {
            SyncFileSystemOf(folder.Get());
        }
        lock.lock();
        shared.landed.insert(shared.landed.end(), shared.made.begin(),
                             shared.made.begin() + synced);
        shared.made.erase(shared.made.begin(), shared.made.begin() + synced);
        if (!std::exchange(shared.landingTold, true)) {
            lock.unlock();
            TellCopiesLanded(serial);
            lock.lock();
        }
    }
}

void MidiImport::TellCopiesLanded(std::uint64_t serial) {
    QMetaObject::invokeMethod(
        this, [this, serial] { CopiesLanded(serial); }, Qt::QueuedConnection);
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
    Guarded([&] { BeginBatch(current_->batch); });
    listener_.ImportProgressed();
    sliceTimer_->start(0);
}

void MidiImport::AddSlice() {
    if (inSlice_ || current_ == nullptr || !current_->filesKnown || current_->cancelled) {
        return;
    }
    // While a box or dialog is open the window takes no other input, and adds nothing either.
    if (!listener_.MayMakeRecords()) {
        sliceTimer_->start(kModalRetryMilliseconds);
        return;
    }
    inSlice_ = true;
    Running* running = current_.get();
    Batch& batch = running->batch;
    QElapsedTimer clock;
    clock.start();
    while (running->next < batch.files.size() && !running->cancelled &&
           clock.elapsed() < kSliceMilliseconds) {
        const ImportedFile& file = batch.files[running->next];
        std::optional<LibraryCopy> copy;
        Guarded([&] { copy = MakeRecord(batch, file); });
        ++running->next;
        if (copy) {
            QueueCopy(*running, std::move(*copy));
        }
    }
    inSlice_ = false;
    if (running != current_.get()) {
        // Stopped while a question of this slice was open.
        abandoned_.reset();
        return;
    }
    Guarded([&] { ShowRecords(batch, false); });
    listener_.ImportProgressed();
    if (running->next >= batch.files.size() || running->cancelled) {
        CloseCopies();
    } else {
        sliceTimer_->start(0);
    }
}

void MidiImport::QueueCopy(Running& running, LibraryCopy copy) {
    // Noted before the reader may begin it.
    journal_.Note(copy.record, copy.fileName.toStdString());
    const std::lock_guard lock(running.shared.lock);
    running.shared.copies.push_back(std::move(copy));
    running.shared.changed.notify_all();
}

void MidiImport::CloseCopies() {
    Shared& shared = current_->shared;
    const std::lock_guard lock(shared.lock);
    shared.noMoreCopies = true;
    shared.changed.notify_all();
}

void MidiImport::CopiesLanded(std::uint64_t serial) {
    for (Running* running : {current_.get(), abandoned_.get()}) {
        if (running != nullptr && running->serial == serial) {
            {
                const std::lock_guard lock(running->shared.lock);
                running->shared.landingTold = false;
            }
            NoteLanded(*running);
        }
    }
    listener_.ImportProgressed();
}

void MidiImport::NoteLanded(Running& running) {
    std::vector<std::int32_t> landed;
    {
        const std::lock_guard lock(running.shared.lock);
        landed.swap(running.shared.landed);
    }
    if (!landed.empty()) {
        journal_.Landed(landed);
        // The next save holds their records.
        library_.NoteChange();
    }
}

QStringList MidiImport::DropRecordsWithoutFiles(Running& running) {
    std::vector<LibraryCopy> failed;
    std::vector<LibraryCopy> dropped;
    {
        const std::lock_guard lock(running.shared.lock);
        failed = std::move(running.shared.failedCopies);
        dropped = std::move(running.shared.droppedCopies);
        running.shared.failedCopies.clear();
        running.shared.droppedCopies.clear();
    }
    QStringList failedNames;
    // The journal is written once for them all.
    std::vector<std::int32_t> gone;
    for (const std::vector<LibraryCopy>* copies : {&failed, &dropped}) {
        for (const LibraryCopy& copy : *copies) {
            if (copies == &failed) {
                failedNames.append(copy.fileName);
            }
            // An older file of that name serves the record as it served the one replaced.
            if (LibraryFolderHolds(copy.fileName)) {
                journal_.Landed({copy.record});
                continue;
            }
            gone.push_back(copy.record);
            DeleteMidiData(library_, copy.record);
            running.batch.viewsOutOfDate = true;
            if (running.batch.firstAdded == copy.record) {
                running.batch.firstAdded = 0;
            }
        }
    }
    journal_.Forget(gone);
    return failedNames;
}

void MidiImport::Finish(std::uint64_t serial) {
    if (current_ == nullptr || current_->serial != serial) {
        return;
    }
    current_->thread.join();
    std::unique_ptr<Running> done = std::move(current_);
    NoteLanded(*done);
    QStringList failedCopies;
    Guarded([&] { failedCopies = DropRecordsWithoutFiles(*done); });
    listener_.ImportProgressed();
    if (done->filesKnown) {
        Guarded([&] { EndBatch(done->batch, failedCopies); });
    }
    StartNext();
}

void MidiImport::Cancel() {
    if (current_ == nullptr || current_->cancelled) {
        return;
    }
    current_->cancelled = true;
    current_->shared.stop = true;
    {
        const std::lock_guard lock(current_->shared.lock);
        current_->shared.abortCopies = true;
        current_->shared.changed.notify_all();
    }
    // A slice under way closes them itself once its file is done; one that has not yet known its
    // files closes them when they come.
    if (current_->filesKnown && !inSlice_) {
        CloseCopies();
    }
}

void MidiImport::Stop() {
    waiting_.clear();
    sliceTimer_->stop();
    if (current_ == nullptr) {
        return;
    }
    current_->cancelled = true;
    current_->shared.stop = true;
    CloseCopies();
    // The copies of the records already made are finished before the library is saved, as far
    // as they are done in a bounded time; the rest are given up, and their records not kept.
    Shared& shared = current_->shared;
    {
        std::unique_lock lock(shared.lock);
        shared.changed.wait_for(lock, kCopiesWait, [&] { return shared.readerDone; });
        shared.abortCopies = true;
        shared.changed.notify_all();
    }
    current_->thread.join();
    NoteLanded(*current_);
    Guarded([&] {
        DropRecordsWithoutFiles(*current_);
        if (current_->batch.viewsOutOfDate) {
            ShowRecords(current_->batch, true);
        }
    });
    if (inSlice_) {
        abandoned_ = std::move(current_);
    } else {
        current_.reset();
    }
    listener_.ImportProgressed();
}

void MidiImport::AddNow(const QStringList& paths) {
    const std::atomic<bool> never = false;
    Batch batch;
    batch.files = FindFiles(paths, never);
    Guarded([&] { BeginBatch(batch); });
    QStringList failedCopies;
    std::vector<std::int32_t> made;
    std::vector<std::int32_t> gone;
    for (const ImportedFile& file : batch.files) {
        std::optional<LibraryCopy> copy;
        Guarded([&] { copy = MakeRecord(batch, file); });
        if (!copy) {
            continue;
        }
        journal_.Note(copy->record, copy->fileName.toStdString());
        if (CopyIntoLibrary(copy->source, copy->destination)) {
            made.push_back(copy->record);
            continue;
        }
        failedCopies.append(copy->fileName);
        if (LibraryFolderHolds(copy->fileName)) {
            made.push_back(copy->record);
        } else {
            gone.push_back(copy->record);
            Guarded([&] { DeleteMidiData(library_, copy->record); });
            batch.viewsOutOfDate = true;
        }
    }
    if (!made.empty()) {
        SyncFileSystemOf(OpenFolder(libraryFolder_).Get());
        journal_.Landed(made);
    }
    journal_.Forget(gone);
    Guarded([&] { EndBatch(batch, failedCopies); });
}

std::optional<ImportProgress> MidiImport::Progress() const {
    if (current_ == nullptr || current_->cancelled) {
        return std::nullopt;
    }
    ImportProgress progress;
    progress.filesKnown = current_->filesKnown;
    progress.total = static_cast<int>(current_->batch.files.size());
    // A file counts once its copy is in the library folder and on the disk, or has failed.
    std::size_t copiesToCome = 0;
    {
        const std::lock_guard lock(current_->shared.lock);
        const Shared& shared = current_->shared;
        // Made but not yet on the disk, or not yet noted as such, is still to come.
        copiesToCome = shared.copies.size() + (shared.copying != 0 ? 1 : 0) + shared.made.size() +
                       shared.landed.size();
    }
    progress.done = static_cast<int>(current_->next - std::min(current_->next, copiesToCome));
    if (current_->next > 0) {
        progress.lastPath = current_->batch.files[current_->next - 1].path;
    }
    return progress;
}

// ---- Making the records ----

void MidiImport::BeginBatch(Batch& batch) {
    // Names already in the library, and names that come twice in the batch, each ask once.
    std::unordered_set<QString> seen;
    int replacing = 0;
    for (const ImportedFile& file : batch.files) {
        if (!TakesMidiName(file.path)) {
            continue;
        }
        const QString name = FileNameOf(file.path);
        if (!seen.insert(name).second || FindMidiFile(library_, name.toStdString()) > 0) {
            ++replacing;
        }
    }
    batch.askForAll = replacing > 1;
}

bool MidiImport::AnswersReplace(Batch& batch, const std::string& question) {
    if (batch.replaceRest) {
        return *batch.replaceRest;
    }
    if (!batch.askForAll) {
        return prompter_.ConfirmYesNo(question);
    }
    switch (prompter_.ConfirmForBatch(question)) {
    case BatchAnswer::Yes:
        return true;
    case BatchAnswer::YesToAll:
        batch.replaceRest = true;
        return true;
    case BatchAnswer::NoToAll:
        batch.replaceRest = false;
        return false;
    case BatchAnswer::No:
        break;
    }
    return false;
}

std::optional<LibraryCopy> MidiImport::MakeRecord(Batch& batch, const ImportedFile& source) {
    const QString& path = source.path;
    if (!TakesMidiName(path)) {
        return std::nullopt;
    }
    const QString fileName = FileNameOf(path);
    const std::string file = fileName.toStdString();
    // Refused before anything changes. A FIFO or a device in place of the file would otherwise
    // hold the window or be copied as an empty file.
    if (HasLineBreak(fileName)) {
        prompter_.ShowMessage(OnOneLine(fileName) + "\r\n" + kLineBreakInNameMessage);
        return std::nullopt;
    }
    // The database holds a name as text; bytes that are no text would name another file.
    if (!source.nameIsText) {
        prompter_.ShowMessage(OnOneLine(fileName) + "\r\n" + kNotTextNameMessage);
        return std::nullopt;
    }
    if (source.source == ReadableFile::Outcome::NotAFile) {
        prompter_.ShowMessage(file + "\r\n" + kMidiFileUnreadableMessage);
        return std::nullopt;
    }
    // A name mistyped on the command line would leave a record that can never play; one whose
    // file the library folder still holds plays that copy, so it is kept.
    if (source.source == ReadableFile::Outcome::Missing && !LibraryFolderHolds(fileName)) {
        prompter_.ShowMessage(file + "\r\n" + kMidiFileMissingMessage);
        return std::nullopt;
    }

    std::optional<TMidiProp> replaced;
    const std::int32_t found = FindMidiFile(library_, file);
    if (found > 0) {
        const bool replace = AnswersReplace(
            batch, file + "\r\nすでに同名のファイルが存在します。\r\n入れ替えますか？");
        // A close while the question was open has saved the library already.
        const bool stopped = batch.inSlices && (current_ == nullptr || &current_->batch != &batch);
        if (!replace || stopped) {
            return std::nullopt;
        }
        TMidiProp old;
        ReadMidiData(library_, found, old);
        DeleteMidiData(library_, found);
        replaced = old;
    }
    AddMidiData(library_, file);
    listener_.RecordAdded();
    if (replaced) {
        WriteMidiData(library_, -1, *replaced);
        batch.viewsOutOfDate = true;
    }
    const std::int32_t added = LastRecordId(library_);
    if (added > 0 && batch.firstAdded == 0) {
        batch.firstAdded = added;
    }
    const QString destination = QString::fromStdString((libraryFolder_ / file).string());
    return LibraryCopy{path, destination, fileName, added};
}

bool MidiImport::LibraryFolderHolds(const QString& fileName) const {
    std::error_code unknown;
    return std::filesystem::is_regular_file(libraryFolder_ / fileName.toStdString(), unknown);
}

void MidiImport::ShowRecords(Batch& batch, bool last) {
    const auto now = std::chrono::steady_clock::now();
    const bool rebuild =
        batch.viewsOutOfDate && (last || now - batch.viewsRebuilt >= kViewsRebuildInterval);
    if (rebuild) {
        batch.viewsOutOfDate = false;
        batch.viewsRebuilt = now;
    }
    listener_.ShowAddedRecords(rebuild);
}

void MidiImport::EndBatch(Batch& batch, const QStringList& failedCopies) {
    ShowRecords(batch, true);
    // The record stays either way; playing it needs the copy, so the user hears of a failure.
    if (!failedCopies.isEmpty()) {
        prompter_.ShowMessage(FailedCopiesMessage(failedCopies));
    }
    listener_.ImportEnded(ImportEnd{batch.firstAdded, batch.playFirst});
}

} // namespace velmo
