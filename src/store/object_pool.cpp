#include "object_pool.h"

#include <memory_resource>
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
#else
namespace {

std::pmr::unsynchronized_pool_resource& Pool() {
    // Never destroyed: objects may still be freed while the program ends. Chunks stay small
    // enough that the last, partly used one wastes little.
    static auto* pool = new std::pmr::unsynchronized_pool_resource(
        std::pmr::pool_options{.max_blocks_per_chunk = 4096, .largest_required_pool_block = 512});
    return *pool;
}

} // namespace

void* AllocatePooled(std::size_t size) {
    return Pool().allocate(size);
}
void FreePooled(void* block, std::size_t size) noexcept {
    Pool().deallocate(block, size);
}
#endif

} // namespace velmo
