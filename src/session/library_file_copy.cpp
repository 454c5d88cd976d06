// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/library_file_copy.h"

#include "store/atomic_file.h"
#include "store/readable_file.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {

namespace {

// The first size bytes, or fewer when the file is shorter by now: a file that grows while it
// is copied is copied as it was when it was opened.
bool CopyUpTo(int from, std::uint64_t size, AtomicFile& to, const std::atomic<bool>* abort) {
    std::array<std::byte, 64 * 1024> buffer;
    while (size > 0) {
        if (abort != nullptr && *abort) {
            return false;
        }
        const ssize_t got =
            ::read(from, buffer.data(),
                   static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size())));
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || !to.Write(std::span(buffer).first(static_cast<std::size_t>(got)))) {
            return false;
        }
        size -= static_cast<std::uint64_t>(got);
    }
    return true;
}

} // namespace

bool CopyIntoLibrary(const QString& source, const QString& destination,
                     const std::atomic<bool>* abort) {
    // Opened so that a FIFO or a device swapped in for the file cannot hold the window.
    const ReadableFile input = ReadableFile::Open(QFile::encodeName(source).toStdString());
    struct stat from {};
    if (!input.IsOpen() || ::fstat(input.Descriptor(), &from) != 0) {
        return false;
    }
    const std::string target = QFile::encodeName(destination).toStdString();
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && old.st_dev == from.st_dev &&
        old.st_ino == from.st_ino) {
        return true;
    }
    // Each file is not forced to the disk: a collection of ten thousand would wait for the disk
    // ten thousand times; the import syncs many at once. The new copy's name is short, as a name of
    // 255 bytes leaves no room for more.
    AtomicFile output(target, AtomicFile::Target::Name, AtomicFile::Durability::Unsynced,
                      AtomicFile::Naming::Short);
    return output.IsOpen() &&
           CopyUpTo(input.Descriptor(), static_cast<std::uint64_t>(from.st_size), output, abort) &&
           output.Finish() && output.Replace();
}

} // namespace velmo
