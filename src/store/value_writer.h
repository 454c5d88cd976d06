// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kept_text_bytes.h"
#include "value_tag.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Appends the values of the component stream to a byte buffer.
class ValueWriter {
public:
    // Texts that kept tells bytes of are written with those bytes.
    explicit ValueWriter(std::vector<std::uint8_t>& out, const KeptTextBytes* kept = nullptr)
        : out_(out), kept_(kept != nullptr && !kept->Empty() ? kept : nullptr) {}

    void Byte(std::uint8_t value) { out_.push_back(value); }
    void Tag(ValueTag tag) { Byte(static_cast<std::uint8_t>(tag)); }
    void Raw(std::span<const std::uint8_t> bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    void Raw(std::string_view bytes) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        out_.insert(out_.end(), data, data + bytes.size());
    }
    void UInt16(std::uint16_t value);
    void UInt32(std::uint32_t value);
    // A length byte and at most 255 bytes; longer text is cut.
    void ShortString(std::string_view bytes);
    // The smallest of the 8-, 16- and 32-bit forms that holds value.
    void Integer(std::int32_t value);
    // CP932 as 06h or 0Ch; text CP932 cannot hold as UTF-8 (14h).
    void String(std::string_view utf8);
    // The same for text as the store holds it, which may have kept the bytes it was read with.
    void HeldString(std::string_view held);

private:
    void Cp932String(std::string_view bytes);

    std::vector<std::uint8_t>& out_;
    const KeptTextBytes* kept_;
    std::string cp932_; // reused for every string
};

} // namespace velmo
