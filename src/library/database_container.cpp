// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/database_container.h"

namespace velmo {

namespace {
TDataModule* programContainer = nullptr;
}

void SetDatabaseContainer(TDataModule* container) {
    programContainer = container;
}

TDataModule* DatabaseContainer() {
    return programContainer;
}

} // namespace velmo
