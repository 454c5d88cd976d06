// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace velmo {

// Assistive technology places what it shows (a magnifier's view, a focus highlight) in the
// screen's own pixels; Qt places widgets in its scaled ones, which are fewer by the scale factor
// of the widget's screen.
QRect ScreenPixels(const QRect& scaled, const QWidget& widget);

// A point in the screen's own pixels as Qt's scaled ones place it.
QPoint ScaledPixels(const QPoint& screen, const QWidget& widget);

} // namespace velmo
