// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "component_writer.h"
#include "piece_sink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velmo {

class AtomicFile;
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
// raises abandons the write. The components of leftOut are not written.
void WriteDatabaseFile(const std::string& path, const TDataModule& container,
                       const std::function<void(const std::string& replaced)>& beforeReplace = {},
                       LeftOutComponents leftOut = {});

// A database's bytes, the resource header and then the component stream, made a few chunks at
// a time as ComponentStreamWriter makes them, with the same conditions. The header's size field
// is left 0: what holds the bytes whole fills it in (DatabaseFileOutput::Complete).
class DatabaseBytesWriter {
public:
    explicit DatabaseBytesWriter(const TDataModule& container, LeftOutComponents leftOut = {},
                                 std::size_t itemsPerChunk = ComponentStreamWriter::kItemsPerChunk);

    // The next chunks, the header before the first; whether the bytes are complete.
    bool WriteNext(PieceSink& sink, int chunks);
    void WriteRest(PieceSink& sink);
    // Where the component stream starts, just behind the header's size field.
    std::size_t StreamStart() const { return streamStart_; }

private:
    std::vector<std::uint8_t> header_;
    std::size_t streamStart_;
    ComponentStreamWriter stream_;
};

// A database file written as its bytes come, one piece after the other, as WriteDatabaseFile
// writes it; it touches no container, so it may be written on another thread while the
// container changes. Destroyed before Complete, it removes what it wrote.
class DatabaseFileOutput final : public PieceSink {
public:
    // EFCreateError when the new file cannot be made.
    explicit DatabaseFileOutput(const std::string& path);
    ~DatabaseFileOutput() override;
    DatabaseFileOutput(const DatabaseFileOutput&) = delete;
    DatabaseFileOutput& operator=(const DatabaseFileOutput&) = delete;
    // Appends piece and leaves it empty, its storage kept; EWriteError.
    void Take(std::vector<std::uint8_t>& piece) override;
    // Fills in the size of the stream that starts at streamStart, forces the file to the disk,
    // runs beforeReplace and puts the file in place. EWriteError, EFCreateError.
    void Complete(std::size_t streamStart,
                  const std::function<void(const std::string& replaced)>& beforeReplace = {});

private:
    std::string path_;
    std::unique_ptr<AtomicFile> file_;
    std::uint64_t written_ = 0;
};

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
