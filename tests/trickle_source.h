// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/byte_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmo::test {

// Hands out a stream's bytes a few at a time, as a file may.
class TrickleSource final : public ByteSource {
public:
    TrickleSource(std::span<const std::uint8_t> bytes, std::size_t piece)
        : bytes_(bytes), piece_(piece) {}

    std::size_t Read(std::uint8_t* into, std::size_t size) override {
        const std::size_t count = std::min({size, piece_, bytes_.size()});
        std::copy_n(bytes_.begin(), count, into);
        bytes_ = bytes_.subspan(count);
        return count;
    }
    std::uint64_t Remaining() const override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t piece_;
};

} // namespace velmo::test
