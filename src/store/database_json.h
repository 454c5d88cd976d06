// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

namespace velmo {

class TDataModule;

// The whole database as one JSON object: the container, its vessels and their item trees with
// every value, text decoded. Every field is always present.
void WriteDatabaseJson(const TDataModule& container, std::ostream& out);

} // namespace velmo
