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

// Keeps the pieces, to be copied together once their size is known.
class PieceList final : public PieceSink {
public:
    void Take(std::vector<std::uint8_t>& piece) override {
        size_ += piece.size();
        pieces_.push_back(std::move(piece));
        piece = {};
    }
    std::vector<std::uint8_t> Joined() {
        if (pieces_.size() == 1) {
            return std::move(pieces_.front());
        }
        std::vector<std::uint8_t> bytes;
        bytes.reserve(size_);
        for (const std::vector<std::uint8_t>& piece : pieces_) {
            bytes.insert(bytes.end(), piece.begin(), piece.end());
        }
        return bytes;
    }

private:
    std::vector<std::vector<std::uint8_t>> pieces_;
    std::size_t size_ = 0;
};

std::vector<std::uint8_t> ResourceHeader(std::string_view className) {
    std::vector<std::uint8_t> header;
    WriteResourceHeader(className, header);
    return header;
}

} // namespace

DatabaseBytesWriter::DatabaseBytesWriter(const TDataModule& container, LeftOutComponents leftOut,
                                         std::size_t itemsPerChunk)
    : header_(ResourceHeader(container.ClassName())), streamStart_(header_.size()),
      stream_(container, std::move(leftOut), itemsPerChunk) {}

bool DatabaseBytesWriter::WriteNext(PieceSink& sink, int chunks) {
    if (!header_.empty()) {
        sink.Take(header_);
        header_ = {};
    }
    return stream_.WriteNext(sink, chunks);
}

void DatabaseBytesWriter::WriteRest(PieceSink& sink) {
    WriteNext(sink, stream_.ChunksLeft());
}

std::vector<std::uint8_t> WriteDatabaseStream(const TDataModule& container) {
    PieceList pieces;
    DatabaseBytesWriter writer(container);
    writer.WriteRest(pieces);
    std::vector<std::uint8_t> bytes = pieces.Joined();
    const std::size_t streamStart = writer.StreamStart();
    PutUInt32(bytes, streamStart - 4, static_cast<std::uint32_t>(bytes.size() - streamStart));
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

// The database goes to a new file beside the old one, which replaces it only once complete:
// a full disk or a crash never leaves a half-written database behind.
DatabaseFileOutput::DatabaseFileOutput(const std::string& path)
    : path_(path), file_(std::make_unique<AtomicFile>(path, AtomicFile::Target::LinkedFile,
                                                      AtomicFile::Durability::Synced)) {
    if (!file_->IsOpen()) {
        throw EFCreateError(path, file_->Error());
    }
}

DatabaseFileOutput::~DatabaseFileOutput() = default;

void DatabaseFileOutput::Take(std::vector<std::uint8_t>& piece) {
    if (!file_->Write(std::as_bytes(std::span(piece)))) {
        throw EWriteError(file_->Error());
    }
    written_ += piece.size();
    piece.clear();
}

void DatabaseFileOutput::Complete(std::size_t streamStart,
                                  const std::function<void(const std::string&)>& beforeReplace) {
    std::vector<std::uint8_t> size(4);
    PutUInt32(size, 0, static_cast<std::uint32_t>(written_ - streamStart));
    if (!file_->WriteAt(streamStart - 4, std::as_bytes(std::span(size))) || !file_->Finish()) {
        throw EWriteError(file_->Error());
    }
    if (beforeReplace) {
        beforeReplace(file_->Replaced());
    }
    if (!file_->Replace()) {
        throw EFCreateError(path_, file_->Error());
    }
}

// The file is written as the stream is made, so a large library's stream is never held whole.
void WriteDatabaseFile(const std::string& path, const TDataModule& container,
                       const std::function<void(const std::string&)>& beforeReplace,
                       LeftOutComponents leftOut) {
    DatabaseFileOutput file(path);
    DatabaseBytesWriter bytes(container, std::move(leftOut));
    bytes.WriteRest(file);
    file.Complete(bytes.StreamStart(), beforeReplace);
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
