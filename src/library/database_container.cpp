// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/database_container.h"

#include <cstdint>

namespace velmo {

namespace {
TDataModule* programContainer = nullptr;
std::uint64_t containerGeneration = 0;
} // namespace

void SetDatabaseContainer(TDataModule* container) {
    programContainer = container;
    ++containerGeneration;
}

TDataModule* DatabaseContainer() {
    return programContainer;
}

std::uint64_t DatabaseContainerGeneration() {
    return containerGeneration;
}

} // namespace velmo
