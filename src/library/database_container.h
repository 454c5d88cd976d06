// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

namespace velmo {

class TDataModule;

// The one database container of the run. Every library operation works through this reference;
// with no container set they all take their quiet "vessel missing" outcome.
void SetDatabaseContainer(TDataModule* container);
TDataModule* DatabaseContainer();
// Changes with every SetDatabaseContainer, so that what is kept about one container is not taken
// for another that happens to lie at the same address.
std::uint64_t DatabaseContainerGeneration();

// Each library operation that changes what the database file holds (records, albums and their
// entries, order, ratings, marks, expanded state) notes it once, after the change: the window
// saves a short while after the last one.
void NoteDatabaseChange();
// The changes noted so far in this run; a save that began at one count holds every change up to it.
std::uint64_t DatabaseChangeCount();
// Called on the thread of the change (the user-interface thread) after each one; empty for none.
void SetDatabaseChangeListener(std::function<void()> listener);

} // namespace velmo
