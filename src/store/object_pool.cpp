// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "object_pool.h"

#include "slab_arena.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VELMO_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_PLAIN_HEAP 1
#endif
#endif

namespace velmo {

#ifdef VELMO_PLAIN_HEAP
// Under the address sanitizer every object keeps its own heap block, so that a use after free
// is still caught.
void* AllocatePooled(std::size_t size) {
    return ::operator new(size);
}

void FreePooled(void* block, std::size_t) noexcept {
    ::operator delete(block);
}

void* AllocateText(std::size_t size) {
    return ::operator new(size);
}

void FreeText(void* block, std::size_t) noexcept {
    ::operator delete(block);
}
#else
namespace {

// Blocks of one size class per Granule bytes up to 512, each class a free list threaded through
// the blocks given back: taking and giving back a block is a pointer swap, with no search for the
// chunk a block came from. Blocks are cut from slabs of an eighth of what the class already has
// (within bounds), so the last, partly used slab wastes little at any size of database.
template <std::size_t Granule> class BlockPool {
public:
    explicit BlockPool(SlabArena& arena) : arena_(arena) {}

    void* Allocate(std::size_t bytes) {
        if (bytes == 0 || bytes > kLargestBlock) {
            return ::operator new(bytes);
        }
        const std::size_t blockSize = ClassOf(bytes) * kGranule;
        SizeClass& sizeClass = classes_[ClassOf(bytes)];
        if (sizeClass.free != nullptr) {
            char* block = sizeClass.free;
            std::memcpy(&sizeClass.free, block, sizeof(char*));
            return block;
        }
        if (sizeClass.uncut == sizeClass.slabEnd) {
            Refill(sizeClass, blockSize);
        }
        void* block = sizeClass.uncut;
        sizeClass.uncut += blockSize;
        return block;
    }

    void Free(void* pointer, std::size_t bytes) noexcept {
        if (bytes == 0 || bytes > kLargestBlock) {
            ::operator delete(pointer);
            return;
        }
        SizeClass& sizeClass = classes_[ClassOf(bytes)];
        auto* block = static_cast<char*>(pointer);
        std::memcpy(block, &sizeClass.free, sizeof(char*));
        sizeClass.free = block;
    }

private:
    static constexpr std::size_t kGranule = Granule;
    static constexpr std::size_t kLargestBlock = 512;

    struct SizeClass {
        // Blocks given back, each holding the next one's address (stored unaligned, as a block
        // has the granule's alignment only).
        char* free = nullptr;
        // The part of the class's last slab not handed out yet: blocks are cut from it one after
        // another, in address order, so a fresh slab is not written before its blocks are used.
        char* uncut = nullptr;
        char* slabEnd = nullptr;
        std::size_t blocks = 0; // in the slabs so far
    };

    // A block holds the next one's address while it is given back.
    static std::size_t ClassOf(std::size_t bytes) {
        return (std::max(bytes, sizeof(char*)) + kGranule - 1) / kGranule;
    }

    void Refill(SizeClass& sizeClass, std::size_t blockSize) {
        constexpr std::size_t kFewestBlocksPerSlab = 16;
        constexpr std::size_t kMostBlocksPerSlab = 1024;
        std::size_t count =
            std::clamp(sizeClass.blocks / 8, kFewestBlocksPerSlab, kMostBlocksPerSlab);
        // A smaller slab that fills the end of the arena's chunk, rather than leaving it unused.
        if (const std::size_t fit = arena_.Left() / blockSize;
            fit >= kFewestBlocksPerSlab && fit < count) {
            count = fit;
        }
        sizeClass.blocks += count;
        sizeClass.uncut = static_cast<char*>(arena_.Take(count * blockSize));
        sizeClass.slabEnd = sizeClass.uncut + count * blockSize;
    }

    std::array<SizeClass, kLargestBlock / kGranule + 1> classes_{};
    SlabArena& arena_; // slabs are kept for the program's life, as the blocks return to the pool
};

// Both pools cut their slabs from one arena, which maps one chunk ahead of need for both.
SlabArena& Arena() {
    // Never destroyed, as the pools are not.
    static auto* arena = new SlabArena();
    return *arena;
}

BlockPool<alignof(void*)>& Pool() {
    // Never destroyed: objects may still be freed while the program ends.
    static auto* pool = new BlockPool<alignof(void*)>(Arena());
    return *pool;
}

BlockPool<kTextAlignment>& TextPool() {
    static auto* pool = new BlockPool<kTextAlignment>(Arena());
    return *pool;
}

} // namespace

void* AllocatePooled(std::size_t size) {
    return Pool().Allocate(size);
}

void FreePooled(void* block, std::size_t size) noexcept {
    Pool().Free(block, size);
}

void* AllocateText(std::size_t size) {
    return TextPool().Allocate(size);
}

void FreeText(void* block, std::size_t size) noexcept {
    TextPool().Free(block, size);
}
#endif

} // namespace velmo
