// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/library_file_copy.h"

#include "store/file_descriptor.h"
#include "store/readable_file.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {

namespace {

// A name beside destination that no other file has: destination, a dot and six letters, as the
// saved files of Qt have it. Made with O_EXCL, so two copies at once never share it.
FileDescriptor CreateBeside(const std::string& destination, std::string& name) {
    static std::atomic<unsigned> calls = 0;
    std::minstd_rand letters(static_cast<unsigned>(::getpid()) * 7919U + calls++);
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = destination + '.';
        for (int i = 0; i < 6; ++i) {
            name += kLetters[letters() % (sizeof kLetters - 1)];
        }
        // Created as any new file is, under the user's umask.
        FileDescriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.IsOpen() || errno != EEXIST) {
            return file;
        }
    }
    return FileDescriptor();
}

bool WriteAll(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            written += put;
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
    const bool replaces = ::stat(target.c_str(), &old) == 0;
    if (replaces && old.st_dev == from.st_dev && old.st_ino == from.st_ino) {
        return true;
    }
    // The copy is written beside the destination and takes its place only once complete, so a
    // failure leaves the old file as it was. Each file is not forced to the disk: a collection
    // of ten thousand would wait for the disk ten thousand times.
    std::string written;
    FileDescriptor output = CreateBeside(target, written);
    if (!output.IsOpen()) {
        return false;
    }
    const bool copied = WriteAll(input.Descriptor(), output.Get()) &&
                        (!replaces || ::fchmod(output.Get(), old.st_mode & 07777) == 0) &&
                        ::close(output.Release()) == 0 &&
                        ::rename(written.c_str(), target.c_str()) == 0;
    if (!copied) {
        ::unlink(written.c_str());
    }
    return copied;
}

} // namespace velmo
