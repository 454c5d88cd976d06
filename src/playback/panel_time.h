// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"

#include <string>

namespace velmo {

// A packed SMPTE time as the status bar shows it: minutes and seconds, each at least two digits
// ("%.2d:%.2d"); hours and frames are left out, so 1 h 2 min 3 s shows 02:03.
std::string FormatPanelTime(PackedTime time);

} // namespace velmo
