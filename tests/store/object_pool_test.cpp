// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/object_pool.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace velmo {
namespace {

struct Held {
    unsigned char* block;
    std::size_t size;
};

unsigned char Pattern(std::size_t block, std::size_t byte) {
    return static_cast<unsigned char>(block * 31 + byte);
}

// Enough blocks of enough sizes that the pool takes many slabs and its memory several chunks,
// the ones faulted in ahead among them: no block may overlap another or lose what it holds.
TEST(ObjectPool, BlocksAcrossManyChunksStayApartAndAligned) {
    std::vector<Held> held;
    std::size_t total = 0;
    for (std::size_t i = 0; total < (40u << 20); ++i) {
        const std::size_t size = 8 + (i * 37) % 505;
        auto* block = static_cast<unsigned char*>(AllocatePooled(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(void*), 0u);
        for (std::size_t b = 0; b < size; ++b) {
            block[b] = Pattern(i, b);
        }
        held.push_back({block, size});
        total += size;
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (std::size_t b = 0; b < held[i].size; ++b) {
            ASSERT_EQ(held[i].block[b], Pattern(i, b)) << "block " << i << " byte " << b;
        }
    }
    for (std::size_t i = 0; i < held.size(); i += 2) {
        FreePooled(held[i].block, held[i].size);
    }
    // Blocks given back are handed out again, and the others keep their contents.
    for (std::size_t i = 0; i < held.size(); i += 2) {
        held[i].block = static_cast<unsigned char*>(AllocatePooled(held[i].size));
        std::memset(held[i].block, 0xA5, held[i].size);
    }
    for (std::size_t i = 1; i < held.size(); i += 2) {
        for (std::size_t b = 0; b < held[i].size; ++b) {
            ASSERT_EQ(held[i].block[b], Pattern(i, b)) << "block " << i << " byte " << b;
        }
    }
    for (const Held& block : held) {
        FreePooled(block.block, block.size);
    }
}

} // namespace
} // namespace velmo
