// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace velmo {

// The colours the style paints a speed button's face with where its picture lies, measured by
// having the style paint one. A palette names a Button colour, but styles shade it: Fusion's
// faces are graded from top to bottom, and in a dark palette lighter than the colour itself.
struct ButtonFace {
    QColor darkest;
    QColor lightest;
};

// Measured once for each style and palette.
ButtonFace PaintedButtonFace();

// A colour drawn onto that face, moved as little as it takes (keeping its hue) to stand out by
// ratio from every shade of it.
QColor StandingOutFromFace(const QColor& colour, double ratio);

} // namespace velmo
