// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/screen_pixels.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace velmo {
namespace {

// Converts between Qt's scaled coordinates and a screen's own pixels: the offset from the screen's
// top-left corner is multiplied or divided by the screen's pixel ratio, while the corner itself
// stays put.
QPoint Rounded(const QPointF& point) {
    return {static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y()))};
}

} // namespace

QRect ScreenPixels(const QRect& scaled, const QWidget& widget) {
    const QScreen* screen = widget.screen();
    if (screen == nullptr || scaled.isNull()) {
        return scaled;
    }
    const qreal ratio = screen->devicePixelRatio();
    // Qt keeps each screen's top-left corner where the screen's own pixels have it.
    const QPoint origin = screen->geometry().topLeft();
    // With the screen's corner at 1920 and a ratio of 1.5, x 2020 lies 100 in and becomes 1920 +
    // 150 = 2070.
    const QPointF corner = QPointF(origin) + QPointF(scaled.topLeft() - origin) * ratio;
    return {Rounded(corner), QSize(static_cast<int>(std::lround(scaled.width() * ratio)),
                                   static_cast<int>(std::lround(scaled.height() * ratio)))};
}

QPoint ScaledPixels(const QPoint& screen, const QWidget& widget) {
    const QScreen* placed = widget.screen();
    if (placed == nullptr) {
        return screen;
    }
    const QPoint origin = placed->geometry().topLeft();
    // The way back: 2070 lies 150 in, which gives 1920 + 100 = 2020.
    return Rounded(QPointF(origin) + QPointF(screen - origin) / placed->devicePixelRatio());
}

} // namespace velmo
