// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace velmo {

// Contrast as the Web Content Accessibility Guidelines measure it: from 1 (the same lightness)
// to 21 (black on white). Lines and shapes need 3 to be told from what lies behind them.
double ContrastRatio(const QColor& a, const QColor& b);

// colour itself when it stands out from background by at least ratio; otherwise colour moved
// towards white or black, whichever stands out more, just far enough (or all the way), so that
// its hue still shows.
QColor WithContrast(const QColor& colour, const QColor& background, double ratio);

// The same, always on the side of the end given, white or black: a colour on the other side of
// the background is moved across it.
QColor WithContrastTowards(const QColor& colour, const QColor& background, double ratio,
                           const QColor& end);

} // namespace velmo
