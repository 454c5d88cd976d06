// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/database_container.h"

#include <cstdint>
#include <utility>

namespace velmo {

namespace {
// Keeps the state shared by the library operations: a pointer to the current container, which is
// not owned here, and two counters that only go up. A change is counted before the listener is
// called, so the listener already sees the new count.
TDataModule* programContainer = nullptr;
std::uint64_t containerGeneration = 0;
std::uint64_t changeCount = 0;
std::function<void()> changeListener;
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

void NoteDatabaseChange() {
    ++changeCount;
    if (changeListener) {
        changeListener();
    }
}

std::uint64_t DatabaseChangeCount() {
    return changeCount;
}

void SetDatabaseChangeListener(std::function<void()> listener) {
    changeListener = std::move(listener);
}

} // namespace velmo
