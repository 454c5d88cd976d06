#include "database_file.h"

#include "component_reader.h"
#include "component_writer.h"
#include "data_module.h"
#include "store_errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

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

// The file beside path that the new contents go to first, created afresh (a leftover of an
// interrupted write is removed) with the mode a new file gets from the umask, or with the mode
// of the file it will replace.
FileDescriptor CreateReplacement(const std::string& path, const std::string& temporary) {
    ::unlink(temporary.c_str());
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    struct stat existing {};
    if (file.Get() >= 0 && ::stat(path.c_str(), &existing) == 0 &&
        ::fchmod(file.Get(), existing.st_mode & 07777) != 0) {
        ::unlink(temporary.c_str());
        return FileDescriptor(-1);
    }
    return file;
}

} // namespace

std::vector<std::uint8_t> WriteDatabaseStream(const TDataModule& container) {
    std::vector<std::uint8_t> out;
    // Records take some 200 bytes, album entries some 50: growing the buffer from nothing
    // would copy a large database many times over.
    out.reserve(4096 + static_cast<std::size_t>(container.ComponentCount()) * 160);
    WriteResourceHeader(container.ClassName(), out);
    const std::size_t streamStart = out.size();
    WriteComponentStream(container, out);
    PutUInt32(out, streamStart - 4, static_cast<std::uint32_t>(out.size() - streamStart));
    return out;
}

void ReadDatabaseStream(std::span<const std::uint8_t> bytes, TDataModule& container) {
    const std::size_t offset = ComponentStreamOffset(bytes);
    ReadComponentStream(bytes.subspan(std::min(offset, bytes.size())), container);
}

// The database goes to a new file beside the old one, which replaces it only once complete:
// a full disk or a crash never leaves a half-written database behind.
void WriteDatabaseFile(const std::string& path, const TDataModule& container,
                       const std::function<void()>& beforeReplace) {
    const std::vector<std::uint8_t> bytes = WriteDatabaseStream(container);
    const std::string temporary = path + ".tmp";
    FileDescriptor file = CreateReplacement(path, temporary);
    if (file.Get() < 0) {
        throw EFCreateError(path);
    }
    const bool written =
        WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 && ::close(file.Release()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        throw EWriteError();
    }
    try {
        if (beforeReplace) {
            beforeReplace();
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw EFCreateError(path);
    }
}

void ReadDatabaseFile(const std::string& path, TDataModule& container) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        throw EFOpenError(path);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw EReadError::EndOfStream();
        }
        if (count == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ReadDatabaseStream(bytes, container);
}

} // namespace velmo
