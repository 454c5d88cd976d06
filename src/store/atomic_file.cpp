// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <sys/stat.h>

namespace velmo {

namespace {

// A new file is named after the file it replaces, this mark and random letters.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryLetters = 8;
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A short name is this mark, the letters and this end; being hidden it is not in the way, and
// its end is no name's that a file of the folder might take.
constexpr std::string_view kShortMark = ".velmo-";
constexpr std::string_view kShortEnd = ".tmp";

bool IsTemporaryName(std::string_view name, std::string_view prefix, std::string_view end = {}) {
    if (name.size() != prefix.size() + kTemporaryLetters + end.size() ||
        !name.starts_with(prefix) || !name.ends_with(end)) {
        return false;
    }
    const std::string_view letters = name.substr(prefix.size(), kTemporaryLetters);
    return std::all_of(letters.begin(), letters.end(),
                       [](char c) { return kLetters.find(c) != std::string_view::npos; });
}

// The file a write of path replaces: the path itself, or the file a symbolic link there leads
// to when that is a regular file, so that the link stays and what it points at is kept up to
// date.
std::string LinkedFile(const std::string& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISLNK(named.st_mode)) {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    struct stat target {};
    if (resolved == nullptr || ::stat(resolved.get(), &target) != 0 || !S_ISREG(target.st_mode)) {
        return path;
    }
    return resolved.get();
}

// The permissions the new file takes over, if any: a database its owner cannot read would be
// lost at the next start, so through a link the owner always keeps reading and writing.
std::optional<mode_t> KeptMode(AtomicFile::Target target, const std::string& replaced) {
    struct stat existing {};
    if (target == AtomicFile::Target::Name) {
        if (::stat(replaced.c_str(), &existing) != 0) {
            return std::nullopt;
        }
        return existing.st_mode & 07777;
    }
    if (::lstat(replaced.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        return std::nullopt;
    }
    return (existing.st_mode & 0777) | S_IRUSR | S_IWUSR;
}

// Created as any new file is, under the umask, and never through a link: O_EXCL makes the name
// this write's own, so two writes at once never meet and no other file is touched.
FileDescriptor CreateBeside(const std::string& replaced, AtomicFile::Naming naming,
                            std::string& name) {
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    const bool isShort = naming == AtomicFile::Naming::Short;
    const std::string::size_type slash = replaced.rfind('/');
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = isShort ? replaced.substr(0, slash == std::string::npos ? 0 : slash + 1) +
                             std::string(kShortMark)
                       : replaced + std::string(kTemporaryMark);
        for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
            name += kLetters[random() % kLetters.size()];
        }
        if (isShort) {
            name += kShortEnd;
        }
        FileDescriptor file(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.IsOpen() || errno != EEXIST) {
            return file;
        }
    }
    return FileDescriptor();
}

std::string FolderOf(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// Flushes a folder's entries; the file is already in place, so a failure here is not an error.
void SyncFolderOf(const std::string& file) {
    FileDescriptor folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
        ::fsync(folder.Get());
    }
}

// Nothing of that name, or a regular file: what a LinkedFile write may replace once its link
// is followed. What stands there is never followed again: a link made there since is kept.
bool IsReplaceable(const std::string& replaced) {
    struct stat existing {};
    if (::lstat(replaced.c_str(), &existing) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(existing.st_mode);
}

} // namespace

bool MayReplaceLinkedFile(const std::string& path) {
    return IsReplaceable(LinkedFile(path));
}

AtomicFile::AtomicFile(const std::string& path, Target target, Durability durability, Naming naming)
    : target_(target), durability_(durability),
      replaced_(target == Target::LinkedFile ? LinkedFile(path) : path) {
    const std::optional<mode_t> mode = KeptMode(target, replaced_);
    file_ = CreateBeside(replaced_, naming, temporary_);
    if (!file_.IsOpen()) {
        error_ = errno;
        temporary_.clear();
    } else if (mode && ::fchmod(file_.Get(), *mode) != 0) {
        Failed();
    }
}

AtomicFile::~AtomicFile() {
    file_.Reset();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

bool AtomicFile::Failed() {
    error_ = errno;
    file_.Reset();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    return false;
}

bool AtomicFile::Write(std::span<const std::byte> bytes) {
    if (!file_.IsOpen()) {
        return false;
    }
    if (const int error = WriteAll(file_.Get(), bytes); error != 0) {
        errno = error;
        return Failed();
    }
    written_ += bytes.size();
    // A large synced file goes to the disk while the rest is still being written, so that the
    // sync at the end waits for its last part only. Merely a head start: failures are the sync's.
    if (durability_ == Durability::Synced && written_ - writebackFrom_ >= kWritebackStep) {
        ::sync_file_range(file_.Get(), static_cast<off_t>(writebackFrom_),
                          static_cast<off_t>(written_ - writebackFrom_), SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
    return true;
}

bool AtomicFile::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
    if (!file_.IsOpen()) {
        return false;
    }
    if (::lseek(file_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
        return Failed();
    }
    const bool written = Write(bytes);
    return written && (::lseek(file_.Get(), 0, SEEK_END) >= 0 || Failed());
}

bool AtomicFile::Finish() {
    if (!file_.IsOpen()) {
        return false;
    }
    if ((durability_ == Durability::Synced && ::fsync(file_.Get()) != 0) ||
        ::close(file_.Release()) != 0) {
        return Failed();
    }
    finished_ = true;
    return true;
}

bool AtomicFile::Replace() {
    if (!finished_ || temporary_.empty()) {
        return false;
    }
    if (target_ == Target::LinkedFile && !IsReplaceable(replaced_)) {
        errno = EEXIST;
        return Failed();
    }
    if (::rename(temporary_.c_str(), replaced_.c_str()) != 0) {
        return Failed();
    }
    temporary_.clear();
    if (durability_ == Durability::Synced) {
        SyncFolderOf(replaced_);
    }
    return true;
}

namespace {

// Removes the regular files in folder (ending in a slash) whose names are temporary ones.
int RemoveTemporaryNames(const std::string& folder, std::string_view prefix, std::string_view end) {
    struct CloseFolder {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };
    std::unique_ptr<DIR, CloseFolder> entries(::opendir(folder.c_str()));
    if (entries == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryName(name, prefix, end)) {
            continue;
        }
        const std::string file = folder + std::string(name);
        struct stat found {};
        if (::lstat(file.c_str(), &found) == 0 && S_ISREG(found.st_mode) &&
            ::unlink(file.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace

int RemoveLeftoverTemporaryFiles(const std::string& path) {
    const std::string replaced = LinkedFile(path);
    const std::string::size_type slash = replaced.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : replaced.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? replaced : replaced.substr(slash + 1)) +
        std::string(kTemporaryMark);
    return RemoveTemporaryNames(folder, prefix, {});
}

int RemoveLeftoverShortTemporaryFiles(const std::string& folder) {
    return RemoveTemporaryNames(folder.ends_with('/') ? folder : folder + "/", kShortMark,
                                kShortEnd);
}

} // namespace velmo
