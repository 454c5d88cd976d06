// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/library_file_copy.h"

#include "store/atomic_file.h"
#include "store/readable_file.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {

namespace {

bool CopyAll(int from, AtomicFile& to) {
    std::array<std::byte, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || !to.Write(std::span(buffer).first(static_cast<std::size_t>(got)))) {
            return false;
        }
    }
}

} // namespace

bool CopyIntoLibrary(const QString& source, const QString& destination) {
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
    // ten thousand times.
    AtomicFile output(target, AtomicFile::Target::Name, AtomicFile::Durability::Unsynced);
    return output.IsOpen() && CopyAll(input.Descriptor(), output) && output.Finish() &&
           output.Replace();
}

} // namespace velmo
