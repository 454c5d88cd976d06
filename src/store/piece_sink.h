// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace velmo {

// Where a stream written in pieces goes, one piece after the other, in order: a list kept in
// memory, or a file written as the pieces come, so that a large stream is never held whole.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    // Takes the bytes of piece and leaves it empty; its storage may stay, to be filled again.
    virtual void Take(std::vector<std::uint8_t>& piece) = 0;
    // Whether the sink holds every piece until the end, so that the pieces need not be small.
    virtual bool HoldsAll() const { return false; }
};

// Keeps the pieces, in order.
class PieceList final : public PieceSink {
public:
    explicit PieceList(std::vector<std::vector<std::uint8_t>>& pieces) : pieces_(pieces) {}
    void Take(std::vector<std::uint8_t>& piece) override {
        pieces_.push_back(std::move(piece));
        piece = {};
    }
    bool HoldsAll() const override { return true; }

private:
    std::vector<std::vector<std::uint8_t>>& pieces_;
};

} // namespace velmo
