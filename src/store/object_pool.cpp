#include "object_pool.h"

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
std::pmr::memory_resource* PooledResource() {
    return std::pmr::new_delete_resource();
}
#else
std::pmr::memory_resource* PooledResource() {
    // Never destroyed: objects may still be freed while the program ends. Chunks stay small
    // enough that the last, partly used one wastes little.
    static auto* pool = new std::pmr::unsynchronized_pool_resource(
        std::pmr::pool_options{.max_blocks_per_chunk = 4096, .largest_required_pool_block = 512});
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
