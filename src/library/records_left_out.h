// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/component_writer.h"

#include <cstdint>
#include <vector>

namespace velmo {

class Library;

// The records of the given IDs, for a save to leave out; none when the library has no records.
LeftOutComponents RecordsLeftOut(Library& library, const std::vector<std::int32_t>& records);

} // namespace velmo
