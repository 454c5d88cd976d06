#include "object_pool.h"

#include <array>
#include <new>
#include <vector>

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
std::pmr::memory_resource* PooledResource() {
    return std::pmr::new_delete_resource();
}
#else
namespace {

// Blocks of one size class per 16 bytes up to 512, each class a free list threaded through its
// free blocks: taking and giving back a block is a pointer swap, with no search for the chunk a
// block came from (which the standard pool resource does on every return). Chunks are cut from
// slabs that grow with use up to a cap, so the last, partly used one wastes little.
class BlockPool final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestBlock = 512;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        std::size_t slabBlocks = 16;
    };

    static std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule; }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (bytes == 0 || bytes > kLargestBlock || alignment > kGranule) {
            return ::operator new (bytes, std::align_val_t{alignment});
        }
        SizeClass& sizeClass = classes_[ClassOf(bytes)];
        if (sizeClass.free == nullptr) {
            Refill(sizeClass, ClassOf(bytes) * kGranule);
        }
        FreeBlock* block = sizeClass.free;
        sizeClass.free = block->next;
        return block;
    }

    void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override {
        if (bytes == 0 || bytes > kLargestBlock || alignment > kGranule) {
            ::operator delete (pointer, bytes, std::align_val_t{alignment});
            return;
        }
        SizeClass& sizeClass = classes_[ClassOf(bytes)];
        auto* block = static_cast<FreeBlock*>(pointer);
        block->next = sizeClass.free;
        sizeClass.free = block;
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    void Refill(SizeClass& sizeClass, std::size_t blockSize) {
        constexpr std::size_t kMostBlocksPerSlab = 4096;
        const std::size_t count = sizeClass.slabBlocks;
        sizeClass.slabBlocks = std::min(count * 2, kMostBlocksPerSlab);
        auto* slab = static_cast<char*>(::operator new(count* blockSize));
        slabs_.push_back(slab);
        // Threaded from the end, so that blocks are handed out in address order.
        for (std::size_t i = count; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockSize);
            block->next = sizeClass.free;
            sizeClass.free = block;
        }
    }

    std::array<SizeClass, kLargestBlock / kGranule + 1> classes_{};
    std::vector<char*> slabs_; // kept for the program's life, as the blocks return to the pool
};

} // namespace

std::pmr::memory_resource* PooledResource() {
    // Never destroyed: objects may still be freed while the program ends.
    static auto* pool = new BlockPool();
    return pool;
}
#endif

void* AllocatePooled(std::size_t size) {
    return PooledResource()->allocate(size);
}

void FreePooled(void* block, std::size_t size) noexcept {
    PooledResource()->deallocate(block, size);
}

} // namespace velmo
