// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

// The application's title: an ideographic space, then the program's name. It is the caption of
// the main window, of the plain message boxes and of the error box.
inline constexpr const char* kApplicationTitle = "\u3000Velmo";

} // namespace velmo
