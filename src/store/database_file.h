// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace velmo {

class ByteSource;
class TDataModule;

// The database file: a resource header, then the component stream of the container with its
// vessels and item trees. Text is CP932 in the file; text that CP932 cannot hold is stored as
// a UTF-8 string value so that nothing is lost.

// Creates or replaces the file at path, as an AtomicFile of the LinkedFile kind: the previous
// file stays intact when writing fails, the owner can always read and write the new one, a
// symbolic link to a regular file is written through, and anything else there but a regular
// file is never replaced. EFCreateError, EWriteError. beforeReplace runs once the new contents
// are complete on disk, just before they take the place of the file it is given (path, or the
// link's target), and may move a file that must not be replaced out of the way; an error it
// raises abandons the write.
void WriteDatabaseFile(const std::string& path, const TDataModule& container,
                       const std::function<void(const std::string& replaced)>& beforeReplace = {});
// A database stream in pieces, to be written one after the other: a large library's records are
// written in parallel parts, which are not copied together.
using DatabasePieces = std::vector<std::vector<std::uint8_t>>;
DatabasePieces WriteDatabasePieces(const TDataModule& container);

// The same with the pieces WriteDatabasePieces made; it touches no container, so it may run on
// another thread while the container changes.
void WriteDatabaseBytes(const std::string& path, const DatabasePieces& pieces,
                        const std::function<void(const std::string& replaced)>& beforeReplace = {});
// Reads the file at path into container, which must own nothing yet. EFOpenError, also for
// anything but a regular file (never waiting on a FIFO or a device),
// EInvalidStreamFormat, EReadError, EClassNotFound, EComponentError; after a failure in the
// component stream the container keeps what had been read completely.
void ReadDatabaseFile(const std::string& path, TDataModule& container);

std::vector<std::uint8_t> WriteDatabaseStream(const TDataModule& container);
void ReadDatabaseStream(std::span<const std::uint8_t> bytes, TDataModule& container);
// The same, taking the bytes from source a piece at a time.
void ReadDatabaseStream(ByteSource& source, TDataModule& container);

} // namespace velmo
