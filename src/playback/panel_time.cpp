// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/panel_time.h"

#include <cstdio>

namespace velmo {

std::string FormatPanelTime(PackedTime time) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d", static_cast<int>(SmpteMinutes(time)),
                  static_cast<int>(SmpteSeconds(time)));
    return text;
}

} // namespace velmo
