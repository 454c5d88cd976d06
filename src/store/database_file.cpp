// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database_file.h"

#include "byte_source.h"
#include "component_reader.h"
#include "component_writer.h"
#include "data_module.h"
#include "file_descriptor.h"
#include "readable_file.h"
#include "store_errors.h"
#include "value_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {

namespace {

// The resource header is that of a 16-bit Windows resource file entry: type 10, named after the
// container's class in upper case.
constexpr std::size_t kHeaderProbe = 79;

void WriteResourceHeader(std::string_view className, std::vector<std::uint8_t>& out) {
    out.push_back(0xFF);
    out.push_back(0x0A);
    out.push_back(0x00);
    for (char c : className.substr(0, 63)) {
        out.push_back(static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    out.push_back(0x00);
    out.push_back(0x30); // memory flags 1030h: movable, pure, discardable
    out.push_back(0x10);
    out.insert(out.end(), 4, 0x00); // stream size, filled in at the end
}

void PutUInt32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Where the component stream starts behind the header; EInvalidStreamFormat when the header is
// not one.
std::size_t ComponentStreamOffset(std::span<const std::uint8_t> bytes) {
    const auto probe = bytes.first(std::min(bytes.size(), kHeaderProbe));
    if (probe.size() < 3 || probe[0] != 0xFF || probe[1] != 0x0A || probe[2] != 0x00) {
        throw EInvalidStreamFormat();
    }
    const auto nul = std::find(probe.begin() + 3, probe.end(), 0);
    if (nul == probe.end()) {
        throw EInvalidStreamFormat();
    }
    const auto nameLength = static_cast<std::size_t>(nul - (probe.begin() + 3));
    return nameLength + 10;
}

// The bytes of an open file, read a piece at a time.
class FileSource final : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), remaining_(size) {}

    std::size_t Read(std::uint8_t* into, std::size_t size) override {
        for (;;) {
            const ssize_t count = ::read(fd_, into, size);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                throw EReadError::EndOfStream();
            }
            const auto got = static_cast<std::uint64_t>(count);
            remaining_ -= std::min(remaining_, got);
            return static_cast<std::size_t>(got);
        }
    }
    std::uint64_t Remaining() const override { return remaining_; }

private:
    int fd_;
    std::uint64_t remaining_; // by the size the file had when opened
};

// The header, then the component stream.
void ReadDatabase(ValueReader& in, TDataModule& container) {
    const auto header = in.Ahead(kHeaderProbe);
    const std::size_t offset = std::min(ComponentStreamOffset(header), header.size());
    in.Bytes(offset);
    ReadComponentStream(in, container);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// The file a write replaces: the path itself, or the file a symbolic link there leads to when
// that is a regular file, so that the link stays and what it points at is kept up to date. A link
// to anything else is replaced, never followed.
std::string ReplacedFile(const std::string& path) {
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

// The mode a replacement of a regular file keeps: its permissions, with the owner always able to
// read and write, since a database its owner cannot read is lost at the next start. Anything
// else is replaced by a new file with the mode the umask gives.
std::optional<mode_t> KeptMode(const std::string& replaced) {
    struct stat existing {};
    if (::lstat(replaced.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        return std::nullopt;
    }
    return (existing.st_mode & 0777) | S_IRUSR | S_IWUSR;
}

// A write's temporary file is named after the file it replaces, this mark and random letters.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryLetters = 8;

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix)) {
        return false;
    }
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        });
}

// A new file beside replaced, under a name no other write uses, so that two saves at once do not
// meet; empty path when none can be created.
std::pair<FileDescriptor, std::string> CreateTemporaryBeside(const std::string& replaced) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
                           static_cast<std::uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = replaced + kTemporaryMark;
        for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
            name += kLetters[random() % (sizeof kLetters - 1)];
        }
        FileDescriptor file(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.IsOpen()) {
            return {std::move(file), std::move(name)};
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {FileDescriptor(), std::string()};
}

// Flushes a folder's entries; the file is already in place, so a failure here is not an error.
void SyncFolderOf(const std::string& file) {
    const std::string::size_type slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : file.substr(0, slash);
    FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.IsOpen()) {
        ::fsync(descriptor.Get());
    }
}

} // namespace

DatabasePieces WriteDatabasePieces(const TDataModule& container) {
    DatabasePieces pieces;
    std::vector<std::uint8_t> out;
    // Records take some 200 bytes, album entries some 50: growing the buffer from nothing
    // would copy a large database many times over. A large library's records come in pieces
    // of their own.
    out.reserve(4096 + std::min<std::size_t>(container.ComponentCount(), 16384) * 160);
    WriteResourceHeader(container.ClassName(), out);
    const std::size_t streamStart = out.size();
    WriteComponentStream(container, out, &pieces);
    pieces.push_back(std::move(out));
    std::size_t size = 0;
    for (const std::vector<std::uint8_t>& piece : pieces) {
        size += piece.size();
    }
    PutUInt32(pieces.front(), streamStart - 4, static_cast<std::uint32_t>(size - streamStart));
    return pieces;
}

std::vector<std::uint8_t> WriteDatabaseStream(const TDataModule& container) {
    DatabasePieces pieces = WriteDatabasePieces(container);
    if (pieces.size() == 1) {
        return std::move(pieces.front());
    }
    std::vector<std::uint8_t> bytes;
    for (const std::vector<std::uint8_t>& piece : pieces) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

void ReadDatabaseStream(std::span<const std::uint8_t> bytes, TDataModule& container) {
    ValueReader in(bytes);
    ReadDatabase(in, container);
}

void ReadDatabaseStream(ByteSource& source, TDataModule& container) {
    ValueReader in(source);
    ReadDatabase(in, container);
}

// The database goes to a new file beside the old one, which replaces it only once complete:
// a full disk or a crash never leaves a half-written database behind.
void WriteDatabaseFile(const std::string& path, const TDataModule& container,
                       const std::function<void(const std::string&)>& beforeReplace) {
    WriteDatabaseBytes(path, WriteDatabasePieces(container), beforeReplace);
}

void WriteDatabaseBytes(const std::string& path, const DatabasePieces& pieces,
                        const std::function<void(const std::string&)>& beforeReplace) {
    const std::string replaced = ReplacedFile(path);
    const std::optional<mode_t> mode = KeptMode(replaced);
    auto [file, temporary] = CreateTemporaryBeside(replaced);
    if (!file.IsOpen()) {
        throw EFCreateError(path, errno);
    }
    if (mode && ::fchmod(file.Get(), *mode) != 0) {
        const int reason = errno;
        ::unlink(temporary.c_str());
        throw EFCreateError(path, reason);
    }
    const int descriptor = file.Get();
    const bool written =
        std::all_of(pieces.begin(), pieces.end(),
                    [descriptor](const auto& piece) { return WriteAll(descriptor, piece); }) &&
        ::fsync(file.Get()) == 0 && ::close(file.Release()) == 0;
    if (!written) {
        const int reason = errno;
        ::unlink(temporary.c_str());
        throw EWriteError(reason);
    }
    try {
        if (beforeReplace) {
            beforeReplace(replaced);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), replaced.c_str()) != 0) {
        const int reason = errno;
        ::unlink(temporary.c_str());
        throw EFCreateError(path, reason);
    }
    SyncFolderOf(replaced);
}

int RemoveLeftoverTemporaryFiles(const std::string& path) {
    const std::string replaced = ReplacedFile(path);
    const std::string::size_type slash = replaced.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : replaced.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? replaced : replaced.substr(slash + 1)) + kTemporaryMark;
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
        if (!IsTemporaryName(name, prefix)) {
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

void ReadDatabaseFile(const std::string& path, TDataModule& container) {
    const ReadableFile file = ReadableFile::Open(path);
    if (!file.IsOpen()) {
        throw EFOpenError(path, file.SystemError());
    }
    // A piece at a time: the file is never held whole beside the records made from it.
    FileSource source(file.Descriptor(), file.Size());
    ReadDatabaseStream(source, container);
}

} // namespace velmo
