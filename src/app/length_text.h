// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

// A length of sound for velmo-tool's output: "03:25 (205000 ms)".
std::string FormatLength(std::uint64_t milliseconds);

} // namespace velmo
