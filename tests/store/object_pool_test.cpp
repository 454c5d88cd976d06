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
    bool text; // from the pool for texts, which shares its memory with the other
};

unsigned char* Allocate(std::size_t size, bool text) {
    return static_cast<unsigned char*>(text ? AllocateText(size) : AllocatePooled(size));
}

void Free(const Held& held) {
    if (held.text) {
        FreeText(held.block, held.size);
    } else {
        FreePooled(held.block, held.size);
    }
}

unsigned char Pattern(std::size_t block, std::size_t byte) {
    return static_cast<unsigned char>(block * 31 + byte);
}

// Enough blocks of enough sizes, from both pools in turn, that each takes many slabs and their
// memory several chunks, the ones faulted in ahead among them: no block may overlap another or
// lose what it holds, also while given back (when it holds the next free block's address).
TEST(ObjectPool, BlocksAcrossManyChunksStayApartAndAligned) {
    std::vector<Held> held;
    std::size_t total = 0;
    for (std::size_t i = 0; total < (40u << 20); ++i) {
        const bool text = i % 3 == 0;
        const std::size_t size = text ? 1 + (i * 37) % 512 : 8 + (i * 37) % 505;
        auto* block = Allocate(size, text);
        ASSERT_EQ(
            reinterpret_cast<std::uintptr_t>(block) % (text ? kTextAlignment : alignof(void*)), 0u);
        for (std::size_t b = 0; b < size; ++b) {
            block[b] = Pattern(i, b);
        }
        held.push_back({block, size, text});
        total += size;
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (std::size_t b = 0; b < held[i].size; ++b) {
            ASSERT_EQ(held[i].block[b], Pattern(i, b)) << "block " << i << " byte " << b;
        }
    }
    for (std::size_t i = 0; i < held.size(); i += 2) {
        Free(held[i]);
    }
    // Blocks given back are handed out again, and the others keep their contents.
    for (std::size_t i = 0; i < held.size(); i += 2) {
        held[i].block = Allocate(held[i].size, held[i].text);
        std::memset(held[i].block, 0xA5, held[i].size);
    }
    for (std::size_t i = 1; i < held.size(); i += 2) {
        for (std::size_t b = 0; b < held[i].size; ++b) {
            ASSERT_EQ(held[i].block[b], Pattern(i, b)) << "block " << i << " byte " << b;
        }
    }
    for (const Held& block : held) {
        Free(block);
    }
}

} // namespace
} // namespace velmo
