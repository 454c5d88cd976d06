// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

class TDataModule;

// The one database container of the run. Every library operation works through this reference;
// with no container set they all take their quiet "vessel missing" outcome.
void SetDatabaseContainer(TDataModule* container);
TDataModule* DatabaseContainer();

} // namespace velmo
