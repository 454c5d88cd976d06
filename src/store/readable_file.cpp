// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "readable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace velmo {

ReadableFile ReadableFile::Open(const std::string& path) {
    // The look first, so that a device is never opened: opening one can already do something.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        return {errno == EACCES ? Outcome::Unreadable : Outcome::Missing, FileDescriptor(), 0,
                errno};
    }
    if (!S_ISREG(named.st_mode)) {
        return {Outcome::NotAFile, FileDescriptor(), 0};
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return {Outcome::Missing, FileDescriptor(), 0, errno};
        case ENXIO: // a socket, or a device without its driver
        case ENODEV:
        case EWOULDBLOCK:
            return {Outcome::NotAFile, FileDescriptor(), 0};
        default:
            return {Outcome::Unreadable, FileDescriptor(), 0, errno};
        }
    }
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0) {
        return {Outcome::Unreadable, FileDescriptor(), 0, errno};
    }
    if (!S_ISREG(opened.st_mode)) {
        return {Outcome::NotAFile, FileDescriptor(), 0};
    }
    // A regular file never blocks; reads that follow need no special care.
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return {Outcome::Opened, std::move(file), static_cast<std::uint64_t>(opened.st_size)};
}

bool ReadableFile::ReadAll(std::vector<std::uint8_t>& bytes) const {
    bytes.reserve(bytes.size() + static_cast<std::size_t>(size_));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file_.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}

} // namespace velmo
