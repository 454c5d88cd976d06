// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/database_lifecycle.h"

#include "library/folder_error_text.h"
#include "library/in_out_error.h"
#include "library/library.h"
#include "library/records_left_out.h"
#include "store/atomic_file.h"
#include "store/class_registry.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/store_errors.h"
#include "store/vessel.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velmo {

namespace fs = std::filesystem;

namespace {

// Opens, creates and saves the database of one data folder, in a container that the lifecycle owns
// and the library only points at. Loading tries the main file, then the fallback file, then builds
// a fresh database, with a new container after each failed read. A main file that exists but could
// not be read sets a pending flag, and the next save then renames that file aside just before the
// new one takes its place. The whole save and the save in two halves share that step.
constexpr const char* kContainerName = "VelmoMidiContainer";
constexpr const char* kUnreadableSuffix = ".unreadable";

// A read that fails may leave the container partly filled, so LoadDatabase replaces it before the
// next attempt.
bool TryReadDatabase(const fs::path& file, TDataModule& container) {
    try {
        ReadDatabaseFile(file.string(), container);
        return true;
    } catch (const std::exception&) {
        return false; // any failure falls back to the next source
    }
}

// Lets LoadDatabase read into the container CreateDatabaseContainer has just made instead of
// making a second one.
bool IsPristine(const TDataModule& container) {
    return container.ComponentCount() == 0 && container.Name().empty() && container.Tag() == 0;
}

// Renames without replacing an existing target; false when the target exists.
bool RenameIfFree(const fs::path& from, const fs::path& to) {
    // The flag makes the check and the rename one step, so a file that appears in between is not
    // overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // EINVAL comes from a file system without the flag, ENOSYS from a kernel without the call; any
    // other code is a real failure and goes to the caller.
    if (errno != EINVAL && errno != ENOSYS) {
        throw EInOutError(errno);
    }
    // The file system cannot refuse to replace; look first instead.
    std::error_code error;
    // Looks at the link itself, so a link that leads nowhere also counts as a taken name.
    if (fs::exists(fs::symlink_status(to, error))) {
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        throw EInOutError(errno);
    }
    return true;
}

} // namespace

void UpgradeDatabase(Library& library, std::int32_t version) {
    TDataModule* container = library.Container();
    if (container == nullptr) {
        return;
    }
    container->SetTag(kDatabaseVersion);
    // An older version, say 18, only gets the tag 19 and keeps its content. Passing 19 goes on to
    // build, which needs an empty container, as the names set below must be free.
    if (version != kDatabaseVersion) {
        return;
    }
    container->SetName(kContainerName);
    for (const char* name : {"SourceVessel", "UserVessel", "TemplateVessel"}) {
        (new TVessel(container))->SetName(name); // owned by the container
    }
    auto* templates = static_cast<TVessel*>(container->FindOwnedComponent("TemplateVessel"));
    auto* recordTemplate = new TDataItem(container);
    templates->AddItem(recordTemplate);
    recordTemplate->SetTemplate("Midi");
    recordTemplate->AddText("File", "");
    recordTemplate->AddText("Artist", "");
}

// Works on a library and container of its own, so the running library is untouched. The container
// is declared first and so outlives the library that points at it.
void WriteFreshDatabase(const fs::path& file) {
    TDataModule container(nullptr);
    Library fresh;
    fresh.SetContainer(&container);
    UpgradeDatabase(fresh, kDatabaseVersion);
    WriteDatabaseFile(file.string(), container);
}

DatabaseLifecycle::DatabaseLifecycle(Library& library, fs::path dataFolder)
    : library_(library), dataFolder_(std::move(dataFolder)) {}

DatabaseLifecycle::~DatabaseLifecycle() {
    // The library may have been given another container since, which must stay. Its own is taken
    // away here, before the member is freed, so that no dangling pointer is left.
    if (library_.Container() == container_.get()) {
        library_.SetContainer(nullptr);
    }
}

void DatabaseLifecycle::EnsureLibraryFolder() const {
    const fs::path folder = LibraryFolder();
    struct stat attributes {};
    // stat follows links, so a link to a folder is accepted as the library folder.
    if (::stat(folder.c_str(), &attributes) == 0 && S_ISDIR(attributes.st_mode)) {
        return;
    }
    // Makes one level only: when the data folder itself is missing, this fails with ENOENT.
    if (::mkdir(folder.c_str(), 0777) != 0) {
        // Copied at once, since building the text may change errno.
        const int error = errno;
        throw EInOutError(error, CannotCreateFolderText(folder, error));
    }
}

void DatabaseLifecycle::CreateDatabaseContainer() {
    ReplaceContainer();
}

// Clearing the library's pointer before the reset keeps it from pointing at a freed container;
// setting it also drops the file index built for the old one.
void DatabaseLifecycle::ReplaceContainer() {
    // The old container goes first: a data module's name is unique among the living ones.
    library_.SetContainer(nullptr);
    container_.reset();
    container_ = std::make_unique<TDataModule>(nullptr);
    library_.SetContainer(container_.get());
}

void DatabaseLifecycle::LoadDatabase() {
    RegisterStoreClasses();
    if (!container_ || !IsPristine(*container_)) {
        ReplaceContainer();
    }
    const fs::path database = dataFolder_ / kDatabaseFileName;
    if (TryReadDatabase(database, *container_)) {
        // Only tags below 19 get here, so a database that was read never has the fresh vessels
        // added to it.
        if (container_->Tag() < kDatabaseVersion) {
            UpgradeDatabase(library_, container_->Tag());
        }
        return;
    }
    std::error_code error;
    // A missing file is an ordinary first start; one that exists but cannot be read must not be
    // lost to the next save.
    unreadableDatabasePending_ = fs::exists(fs::symlink_status(database, error));

    ReplaceContainer();
    if (TryReadDatabase(dataFolder_ / kFallbackDatabaseFileName, *container_)) {
        return;
    }
    ReplaceContainer();
    UpgradeDatabase(library_, kDatabaseVersion);
}

void DatabaseLifecycle::SetAsideUnreadableDatabase(const fs::path& database) {
    std::error_code error;
    // The file may have gone since the load; then there is nothing to keep.
    if (!fs::exists(fs::symlink_status(database, error))) {
        unreadableDatabasePending_ = false;
        return;
    }
    const std::string base = database.string() + kUnreadableSuffix;
    // Tries "Velmo.Dfm.unreadable", then "Velmo.Dfm.unreadable.1", ".2" and so on. It ends because
    // RenameIfFree answers false only for a taken name and raises other failures, which leaves the
    // flag set for the next save.
    for (int number = 0;; ++number) {
        const fs::path target = number == 0 ? base : base + "." + std::to_string(number);
        if (RenameIfFree(database, target)) {
            unreadableDatabasePending_ = false;
            return;
        }
    }
}

void DatabaseLifecycle::SaveDatabase(const std::vector<std::int32_t>& leftOut) {
    if (!container_) {
        return;
    }
    // Written to the file as it is made, so a large library's bytes are never held whole.
    WriteDatabaseFile(
        DatabasePath(), *container_,
        [this](const std::string& replaced) { SetAsideIfUnreadable(replaced); },
        RecordsLeftOut(library_, leftOut));
}

std::unique_ptr<DatabaseBytesWriter>
DatabaseLifecycle::SavedBytes(const std::vector<std::int32_t>& leftOut, std::size_t itemsPerChunk) {
    // The caller must expect null here when no container has been made.
    if (!container_) {
        return nullptr;
    }
    return std::make_unique<DatabaseBytesWriter>(*container_, RecordsLeftOut(library_, leftOut),
                                                 itemsPerChunk);
}

std::unique_ptr<DatabaseFileOutput> DatabaseLifecycle::CreateSaveFile() const {
    return std::make_unique<DatabaseFileOutput>(DatabasePath());
}

void DatabaseLifecycle::PutSaveInPlace(DatabaseFileOutput& file, std::size_t streamStart) {
    file.Complete(streamStart,
                  [this](const std::string& replaced) { SetAsideIfUnreadable(replaced); });
}

std::string DatabaseLifecycle::DatabasePath() const {
    return (dataFolder_ / kDatabaseFileName).string();
}

void DatabaseLifecycle::SetAsideIfUnreadable(const std::string& replaced) {
    // An unreadable database is set aside only once its replacement is complete on disk.
    if (unreadableDatabasePending_) {
        SetAsideUnreadableDatabase(replaced);
    }
}

void RemoveLeftoverSaves(const fs::path& dataFolder) {
    RemoveLeftoverTemporaryFiles((dataFolder / kDatabaseFileName).string());
    RemoveLeftoverShortTemporaryFiles((dataFolder / kLibraryFolderName).string());
}

} // namespace velmo
