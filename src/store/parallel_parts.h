// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace velmo {

// Large read-only passes over the library (collation keys, record lookups, the writing of a
// save) wait mostly for memory, so they are split into parts that run side by side.

// How many parts count items make with at least perPart items in each: 1 to 8, never more
// than the processors this process may use.
int PartCount(int count, int perPart);

// Runs work(part, first, last) for each of parts equal slices of [0, count): part 0 on the
// calling thread, the others on threads of their own, or here as well when no thread can be
// started. Returns once every part is done; the first part that raised raises again here.
void RunInParts(int count, int parts,
                const std::function<void(int part, int first, int last)>& work);

} // namespace velmo
