// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace velmo {

class PieceSink;
class TComponent;

// Appends "TPF0" and root's component record, with every record below it, to out. With a
// sink, large parts written aside are handed to it as they are done, each after what out held
// until then: the stream is then what the sink took, in order, and what out holds afterwards.
void WriteComponentStream(const TComponent& root, std::vector<std::uint8_t>& out,
                          PieceSink* sink = nullptr);

} // namespace velmo
