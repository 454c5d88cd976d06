// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/piece_sink.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace velmo {

// The pieces of one background save on their way from the thread that makes them (the
// window's) to the thread that writes them; the written pieces' buffers go back to be filled
// again, so that a save's memory is not fresh each time. The maker holds back while much waits,
// and is told, from the writing thread, when it may go on. Either side may end the save early.
class SavePieceQueue final : public PieceSink {
public:
    // How many bytes may wait before the maker holds back.
    static constexpr std::size_t kMostWaiting = std::size_t{32} << 20;

    // drained runs on the writing thread once a maker that held back may go on.
    explicit SavePieceQueue(std::function<void()> drained);

    // The making thread's side. Take queues piece and gives it an emptied buffer back, when one
    // came back; after Stop it drops piece.
    void Take(std::vector<std::uint8_t>& piece) override;
    // True, and drained called later, while more than kMostWaiting bytes wait.
    bool HoldBack();
    // Every piece is queued; the stream starts at streamStart.
    void End(std::size_t streamStart);
    // The save is given up: the writer stops at its next piece.
    void Abandon();
    bool Abandoned() const;

    // The writing thread's side. Waits for the next piece and moves it into piece, giving back
    // the buffer piece held; false once every piece has been taken, or the save was abandoned.
    bool Next(std::vector<std::uint8_t>& piece);
    std::size_t StreamStart() const;
    // The writing failed: what is made from now on is dropped.
    void Stop();
    bool Stopped() const;

private:
    std::function<void()> drained_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::uint8_t>> waiting_;
    std::vector<std::vector<std::uint8_t>> spare_;
    std::size_t waitingBytes_ = 0;
    std::size_t streamStart_ = 0;
    bool ended_ = false;
    bool abandoned_ = false;
    bool stopped_ = false;
    bool heldBack_ = false;
};

} // namespace velmo
