// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "value_tag.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

class ByteSource;

// Reads the values of the component stream, from memory or a piece at a time from a source. Every
// read checks the remaining length first, so a length running past the end fails with the read
// error before anything is allocated for it. Bytes, strings and views answered are valid until
// the next read: taking bytes from a source reuses the room of those before.
class ValueReader {
public:
    explicit ValueReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    explicit ValueReader(ByteSource& source) : source_(&source) {}

    std::uint8_t Peek() {
        if (position_ >= bytes_.size() && !Fill(1)) {
            ThrowEndOfStream();
        }
        return bytes_[position_];
    }
    std::uint8_t Byte() {
        const std::uint8_t value = Peek();
        ++position_;
        return value;
    }
    ValueTag Tag() { return static_cast<ValueTag>(Byte()); }
    std::span<const std::uint8_t> Bytes(std::uint64_t count) {
        if (count > bytes_.size() - position_) {
            return BytesAfterFill(count);
        }
        const auto bytes = bytes_.subspan(position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return bytes;
    }
    // Up to count bytes from here on without reading past them; fewer only at the end.
    std::span<const std::uint8_t> Ahead(std::size_t count) {
        if (count <= bytes_.size() - position_) {
            return bytes_.subspan(position_, count);
        }
        return AheadAfterFill(count);
    }
    std::uint16_t UInt16();
    std::uint32_t UInt32();
    // The raw bytes behind a length byte.
    std::string_view ShortString() {
        const auto bytes = Bytes(Byte());
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    // 8-, 16- or 32-bit integer value, sign-extended; another tag is an invalid value.
    std::int32_t Integer();
    // A string value of any of the string tags, as UTF-8; another tag is an invalid value.
    std::string String() { return std::string(StringView()); }
    std::string String(std::string_view& otherFormBytes) {
        return std::string(StringView(otherFormBytes));
    }
    // The same without a copy of its own: valid until the next string is read. ASCII and
    // UTF-8 text is a view of the stream itself, other text is decoded into the reader's buffer.
    std::string_view StringView() {
        std::string_view unused;
        return StringView(unused);
    }
    // The same, giving also the stored bytes of a CP932 text that CP932 has other bytes for too
    // (the NEC and IBM rows), which writing the text afresh would change; empty for other text.
    std::string_view StringView(std::string_view& otherFormBytes);
    // The bytes of a binary value.
    std::span<const std::uint8_t> Binary();
    void ExpectTag(ValueTag tag); // another tag is an invalid value

private:
    [[noreturn]] static void ThrowEndOfStream();
    // Makes at least count bytes from here on readable from the source; false when the stream
    // ends before.
    bool Fill(std::uint64_t count);
    // Ahead and Bytes when they are not all in memory yet.
    std::span<const std::uint8_t> AheadAfterFill(std::size_t count);
    std::span<const std::uint8_t> BytesAfterFill(std::uint64_t count);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::string decoded_;
    ByteSource* source_ = nullptr;
    std::unique_ptr<std::uint8_t[]> room_; // holds bytes_ when reading from a source
    std::size_t roomSize_ = 0;
};

} // namespace velmo
