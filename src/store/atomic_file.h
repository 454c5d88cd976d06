// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmo {

// A file written beside the one it replaces, under a name no other file has, and put in that
// one's place only once complete: a crash, a full disk or two writers at once never leave a
// half-written file, and a failure leaves the old one as it was. The bytes may come a piece at
// a time. Destroyed before Replace, it removes what it wrote.
//
//     AtomicFile file(path, AtomicFile::Target::LinkedFile, AtomicFile::Durability::Synced);
//     file.IsOpen() && file.Write(bytes) && file.Finish() && file.Replace()
class AtomicFile {
public:
    enum class Target {
        // What the name stands for: a symbolic link to a regular file is written through (the
        // file it leads to is replaced, in its own folder, and the link stays), and the new file
        // keeps the old one's permissions, always readable and writable by its owner. Anything
        // there but a regular file (a device, a FIFO, a socket, a folder, a link to one) is
        // never replaced: Replace fails with EEXIST.
        LinkedFile,
        // The name itself, whatever stands there: a link is replaced, not followed. The new file
        // keeps the permissions of the file the name leads to.
        Name,
    };
    // Whether the contents and the new name are forced to the disk before Replace answers: a
    // database, yes; a copy of each of ten thousand MIDI files would wait for the disk as often.
    enum class Durability { Synced, Unsynced };
    // How the new file is named while it is written: after the file it replaces, or with a
    // short name of fixed length in the same folder, which fits beside any name the folder
    // may hold, those of the longest length included.
    enum class Naming { AfterTarget, Short };

    // Creates the new file; IsOpen() is false, and Error() says why, when it cannot be made.
    AtomicFile(const std::string& path, Target target, Durability durability,
               Naming naming = Naming::AfterTarget);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool IsOpen() const { return file_.IsOpen(); }
    // The system's error number of the step that failed.
    int Error() const { return error_; }
    // The file Replace puts the new one in place of: the path, or the file its link leads to.
    const std::string& Replaced() const { return replaced_; }
    // The new file's own name until it is in place, e.g. for removal by a signal handler.
    const std::string& TemporaryPath() const { return temporary_; }

    // Appends bytes; false with Error() when they could not all be written.
    bool Write(std::span<const std::byte> bytes);
    // Writes bytes at offset without moving the end, e.g. a header completed last.
    bool WriteAt(std::uint64_t offset, std::span<const std::byte> bytes);
    // Completes the contents (forced to the disk when Synced) and closes the file.
    bool Finish();
    // Puts the finished file in place of Replaced(), and forces the folder's entry to the disk
    // when Synced. On failure the new file is removed and the old one stays.
    bool Replace();

private:
    bool Failed();

    Target target_;
    Durability durability_;
    std::string replaced_;
    std::string temporary_;
    FileDescriptor file_;
    int error_ = 0;
    bool finished_ = false;
    // Appended so far, and from where the disk has not been asked to take them yet.
    std::uint64_t written_ = 0;
    std::uint64_t writebackFrom_ = 0;
    static constexpr std::uint64_t kWritebackStep = std::uint64_t{8} << 20;
};

// Whether a LinkedFile write may put a new file in the place of what path names: nothing, a
// regular file or a link to one. What else stands there is never replaced.
bool MayReplaceLinkedFile(const std::string& path);

// Removes the new files that writes of the file at path (or of the file its link leads to)
// left behind when their process ended before they were in place. Only for a process that
// knows no other write of that file is under way. Answers how many were removed.
int RemoveLeftoverTemporaryFiles(const std::string& path);
// The same for the files written under short names in folder.
int RemoveLeftoverShortTemporaryFiles(const std::string& folder);

} // namespace velmo
