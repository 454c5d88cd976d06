// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_descriptor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

// A file the user named, opened for reading only when it is a regular file. Neither the look
// nor the open can block: a FIFO, a device, a socket or a directory in place of the file, or a
// symbolic link to one, is refused, and the type is checked again on what was opened, so a name
// swapped in between is refused too.
class ReadableFile {
public:
    enum class Outcome {
        Opened,
        Missing,    // nothing of that name, or a dangling link
        NotAFile,   // something other than a regular file
        Unreadable, // a regular file that cannot be opened (permissions, I/O)
    };

    static ReadableFile Open(const std::string& path);

    Outcome Result() const { return outcome_; }
    // The system's error number when the file could not be looked at or opened; 0 otherwise.
    int SystemError() const { return systemError_; }
    bool IsOpen() const { return outcome_ == Outcome::Opened; }
    int Descriptor() const { return file_.Get(); }
    // The size at the time of opening; 0 unless opened.
    std::uint64_t Size() const { return size_; }

    // Reads from the current position to the end; false on a read error.
    bool ReadAll(std::vector<std::uint8_t>& bytes) const;

private:
    ReadableFile(Outcome outcome, FileDescriptor file, std::uint64_t size, int systemError = 0)
        : outcome_(outcome), file_(std::move(file)), size_(size), systemError_(systemError) {}

    Outcome outcome_;
    FileDescriptor file_;
    std::uint64_t size_;
    int systemError_;
};

} // namespace velmo
