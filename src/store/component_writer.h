// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace velmo {

class TComponent;

// Appends "TPF0" and root's component record, with every record below it, to out. With pieces,
// large parts written aside are handed over there: the stream is then what out held before,
// the pieces appended, and what out holds afterwards.
void WriteComponentStream(const TComponent& root, std::vector<std::uint8_t>& out,
                          std::vector<std::vector<std::uint8_t>>* pieces = nullptr);

} // namespace velmo
