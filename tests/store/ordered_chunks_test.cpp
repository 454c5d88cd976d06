// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace velmo {
namespace {

// Both tests send these chunks through as many buffers as the window is wide, so a full run has to
// fill and empty each buffer many times.
constexpr int kChunks = 200;
constexpr int kWorkers = 4;
constexpr int kWindow = 6;

// Each chunk is its number; later ones are often made first.
void Produce(int chunk, std::vector<std::uint8_t>& bytes) {
    // Chunks 0, 3, 6 and so on are delayed, which lets a worker finish chunk 1 or 2 before chunk
    // 0.
    if (chunk % 3 == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The number is stored low byte first, so 199 becomes C7 00; the consumers put it together
    // again the same way.
    bytes.push_back(static_cast<std::uint8_t>(chunk));
    bytes.push_back(static_cast<std::uint8_t>(chunk >> 8));
}

TEST(OrderedChunks, AreConsumedInOrderWithNoMoreHeldThanTheWindow) {
    std::atomic<int> made = 0, consumed = 0, mostHeld = 0;
    std::vector<int> order;
    std::vector<std::vector<std::uint8_t>> buffers(kWindow);
    RunOrderedChunks(
        kChunks, kWorkers, buffers,
        [&](int chunk, std::vector<std::uint8_t>& bytes) {
            // Holds for a reused buffer only because the consumer clears it before it is filled
            // again.
            EXPECT_TRUE(bytes.empty());
            Produce(chunk, bytes);
            // Counts chunks made but not yet consumed. Workers run this at the same time, so the
            // maximum is raised by compare-and-swap: a failed exchange reloads most, and the loop
            // ends once the stored value is at least held.
            const int held = ++made - consumed;
            int most = mostHeld;
            while (held > most && !mostHeld.compare_exchange_weak(most, held)) {
            }
        },
        [&](std::vector<std::uint8_t>& bytes) {
            // The vector has no lock, so this relies on consume calls not overlapping.
            order.push_back(bytes[0] | bytes[1] << 8);
            bytes.clear();
            ++consumed;
        });
    std::vector<int> expected(kChunks);
    for (int i = 0; i < kChunks; ++i) {
        expected[static_cast<std::size_t>(i)] = i;
    }
    EXPECT_EQ(order, expected);
    EXPECT_LE(mostHeld, kWindow);
}

struct FailureCase {
    const char* name;
    bool inProduce; // else in consume
};

class OrderedChunksFailure : public ::testing::TestWithParam<FailureCase> {};

// A failure of either side raises once, here, and the chunks after it are not all made.
TEST_P(OrderedChunksFailure, RaisesAndStopsTheRest) {
    constexpr int kFailing = 20;
    std::atomic<int> made = 0;
    std::vector<std::vector<std::uint8_t>> buffers(kWindow);
    try {
        RunOrderedChunks(
            kChunks, kWorkers, buffers,
            [&](int chunk, std::vector<std::uint8_t>& bytes) {
                // Counted before the throw, so the failing chunk is included in the bound below.
                ++made;
                if (GetParam().inProduce && chunk == kFailing) {
                    throw std::runtime_error("made");
                }
                Produce(chunk, bytes);
            },
            [&](std::vector<std::uint8_t>& bytes) {
                if (!GetParam().inProduce && (bytes[0] | bytes[1] << 8) == kFailing) {
                    throw std::runtime_error("consumed");
                }
                bytes.clear();
            });
        // Reached only if RunOrderedChunks returns normally; the failure has to arrive on the
        // calling thread to be caught here.
        ADD_FAILURE() << "no failure raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), GetParam().inProduce ? "made" : "consumed");
    }
    // Chunks 0 to 20 make 21, and the window and the workers allow 10 more that were already under
    // way: at most 31 of the 200.
    EXPECT_LE(made, kFailing + 1 + kWindow + kWorkers);
}

// The case name becomes the end of the test's name, so it must be made of characters GoogleTest
// accepts there, and be unique.
INSTANTIATE_TEST_SUITE_P(Sides, OrderedChunksFailure,
                         ::testing::Values(FailureCase{"Produce", true},
                                           FailureCase{"Consume", false}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace velmo
