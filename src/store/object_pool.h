#pragma once

#include <cstddef>
#include <memory_resource>

namespace velmo {

// Memory for the objects a database has by the hundred thousand (data items, text values):
// a pool of fixed-size blocks, so that reading and freeing a database costs no heap search per
// object and its objects lie close together. Blocks return to the pool, not to the system.
// Like the store itself, the pool is used from one thread only.
void* AllocatePooled(std::size_t size);
void FreePooled(void* block, std::size_t size) noexcept;
// The same pool for containers of such objects (the lines of a text value).
std::pmr::memory_resource* PooledResource();

} // namespace velmo
