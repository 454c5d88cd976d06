// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistent.h"

namespace velmo {

void TPersistent::ListPublishedProperties(TPropertyFiler&) {}

void TPersistent::DefineExtraProperties(TPropertyFiler&) {}

} // namespace velmo
