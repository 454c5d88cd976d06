// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace velmo {

class TDataModule;

// The one database container of the run. Every library operation works through this reference;
// with no container set they all take their quiet "vessel missing" outcome.
void SetDatabaseContainer(TDataModule* container);
TDataModule* DatabaseContainer();
// Changes with every SetDatabaseContainer, so that what is kept about one container is not taken
// for another that happens to lie at the same address.
std::uint64_t DatabaseContainerGeneration();

} // namespace velmo
