// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/save_piece_queue.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// The pieces of a save go from the maker to the writer in order; the maker holds back while
// much waits and hears once it may go on; the writer's buffers come back to the maker.

namespace velmo {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;
constexpr int kPieces = static_cast<int>(SavePieceQueue::kMostWaiting / kPiece) + 8;

std::vector<std::uint8_t> Piece(int number) {
    return std::vector<std::uint8_t>(kPiece, static_cast<std::uint8_t>(number));
}

TEST(SavePieceQueue, GoesInOrderHoldsBackWhileMuchWaitsAndGivesBuffersBack) {
    std::atomic<int> drained = 0;
    SavePieceQueue queue([&] { ++drained; });
    for (int i = 0; i < kPieces; ++i) {
        std::vector<std::uint8_t> piece = Piece(i);
        queue.Take(piece);
        EXPECT_TRUE(piece.empty());
    }
    ASSERT_TRUE(queue.HoldBack());

    std::vector<int> written;
    std::thread writer([&] {
        std::vector<std::uint8_t> piece;
        while (queue.Next(piece)) {
            written.push_back(piece.front());
        }
    });
    // The maker goes on once half is written, and its buffers are those written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (drained == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(drained, 1) << "the maker is never told to go on";
    EXPECT_FALSE(queue.HoldBack());
    std::vector<std::uint8_t> piece = Piece(kPieces);
    queue.Take(piece);
    EXPECT_TRUE(piece.empty());
    EXPECT_GE(piece.capacity(), kPiece);
    queue.End(11);
    writer.join();

    EXPECT_EQ(drained, 1);
    ASSERT_EQ(static_cast<int>(written.size()), kPieces + 1);
    for (int i = 0; i <= kPieces; ++i) {
        EXPECT_EQ(written[static_cast<std::size_t>(i)], static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(queue.StreamStart(), 11u);
    EXPECT_FALSE(queue.Abandoned());
}

// Either side ends a save early: abandoned, the writer stops at its next piece; stopped after
// a failed write, what is made next is dropped and the maker is not held back.
TEST(SavePieceQueue, AnAbandonedSaveEndsTheWriterAndAStoppedOneDropsWhatComes) {
    SavePieceQueue abandoned({});
    std::vector<std::uint8_t> piece = Piece(1);
    abandoned.Take(piece);
    abandoned.Abandon();
    EXPECT_FALSE(abandoned.Next(piece));
    EXPECT_TRUE(abandoned.Abandoned());

    SavePieceQueue stopped({});
    for (int i = 0; i < kPieces; ++i) {
        piece = Piece(i);
        stopped.Take(piece);
    }
    stopped.Stop();
    EXPECT_TRUE(stopped.Stopped());
    EXPECT_FALSE(stopped.HoldBack());
    piece = Piece(2);
    stopped.Take(piece);
    stopped.End(11);
    EXPECT_FALSE(stopped.Next(piece));
}

} // namespace
} // namespace velmo
