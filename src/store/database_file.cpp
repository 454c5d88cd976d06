// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database_file.h"

#include "atomic_file.h"
#include "byte_source.h"
#include "component_reader.h"
#include "component_writer.h"
#include "data_module.h"
#include "piece_sink.h"
#include "readable_file.h"
#include "store_errors.h"
#include "value_reader.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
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

// The header and the component stream, handed to sink a piece at a time but for what out holds
// at the end; answers where the stream starts, behind the header's size field.
std::size_t WriteDatabase(const TDataModule& container, std::vector<std::uint8_t>& out,
                          PieceSink& sink) {
    // Records take some 200 bytes, album entries some 50: growing the buffer from nothing
    // would copy a large database many times over. A large library's records come in pieces
    // of their own.
    out.reserve(4096 + std::min<std::size_t>(container.ComponentCount(), 16384) * 160);
    WriteResourceHeader(container.ClassName(), out);
    const std::size_t streamStart = out.size();
    WriteComponentStream(container, out, &sink);
    return streamStart;
}

// Writes each piece to the file as it comes, and counts the bytes.
class FileSink final : public PieceSink {
public:
    explicit FileSink(AtomicFile& file) : file_(file) {}
    void Take(std::vector<std::uint8_t>& piece) override {
        if (!file_.Write(std::as_bytes(std::span(piece)))) {
            throw EWriteError(file_.Error());
        }
        written_ += piece.size();
        piece.clear();
    }
    std::uint64_t Written() const { return written_; }

private:
    AtomicFile& file_;
    std::uint64_t written_ = 0;
};

} // namespace

DatabasePieces WriteDatabasePieces(const TDataModule& container) {
    DatabasePieces pieces;
    PieceList list(pieces);
    std::vector<std::uint8_t> out;
    const std::size_t streamStart = WriteDatabase(container, out, list);
    list.Take(out);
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

namespace {

// The database goes to a new file beside the old one, which replaces it only once complete:
// a full disk or a crash never leaves a half-written database behind. write fills and finishes
// the file, false when the disk refused.
void ReplaceDatabaseFile(const std::string& path,
                         const std::function<void(const std::string&)>& beforeReplace,
                         const std::function<bool(AtomicFile&)>& write) {
    AtomicFile file(path, AtomicFile::Target::LinkedFile, AtomicFile::Durability::Synced);
    if (!file.IsOpen()) {
        throw EFCreateError(path, file.Error());
    }
    if (!write(file)) {
        throw EWriteError(file.Error());
    }
    if (beforeReplace) {
        beforeReplace(file.Replaced());
    }
    if (!file.Replace()) {
        throw EFCreateError(path, file.Error());
    }
}

} // namespace

// The file is written as the stream is made, so a large library's stream is never held whole.
void WriteDatabaseFile(const std::string& path, const TDataModule& container,
                       const std::function<void(const std::string&)>& beforeReplace) {
    ReplaceDatabaseFile(path, beforeReplace, [&container](AtomicFile& file) {
        FileSink sink(file);
        std::vector<std::uint8_t> out;
        const std::size_t streamStart = WriteDatabase(container, out, sink);
        sink.Take(out);
        std::vector<std::uint8_t> size(4);
        PutUInt32(size, 0, static_cast<std::uint32_t>(sink.Written() - streamStart));
        return file.WriteAt(streamStart - 4, std::as_bytes(std::span(size))) && file.Finish();
    });
}

void WriteDatabaseBytes(const std::string& path, const DatabasePieces& pieces,
                        const std::function<void(const std::string&)>& beforeReplace) {
    ReplaceDatabaseFile(path, beforeReplace, [&pieces](AtomicFile& file) {
        return std::all_of(pieces.begin(), pieces.end(),
                           [&file](const auto& piece) {
                               return file.Write(std::as_bytes(std::span(piece)));
                           }) &&
               file.Finish();
    });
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
