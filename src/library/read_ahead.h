// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

// Passes over the records in library order, which after an ordering lies all over memory, wait
// mostly for each record to arrive: asking for the record this many places ahead lets it come
// while the ones before it are worked on.
inline constexpr int kReadAhead = 16;

inline void ReadAhead(const void* item) {
    __builtin_prefetch(item);
}

} // namespace velmo
