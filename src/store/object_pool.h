// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace velmo {

// Memory for the objects a database has by the hundred thousand (data items, text values, long
// names and captions): a pool of fixed-size blocks, so that reading and freeing a database costs
// no heap search per object and its objects lie close together. Blocks are aligned for objects
// of up to pointer alignment and return to the pool, not to the system. Like the store itself,
// the pool is used from one thread only.
void* AllocatePooled(std::size_t size);
void FreePooled(void* block, std::size_t size) noexcept;

// The same for the bytes of texts, which need no more alignment than kTextAlignment: blocks
// rounded to that, not to a pointer's size.
inline constexpr std::size_t kTextAlignment = 4;
void* AllocateText(std::size_t size);
void FreeText(void* block, std::size_t size) noexcept;

} // namespace velmo
