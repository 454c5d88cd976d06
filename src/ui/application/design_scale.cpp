// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application/design_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace velmo {

DesignScale DesignScale::ForScreen(const QScreen* screen) {
    // Null means the primary screen; with no screen at all the design resolution gives a factor of
    // 1.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return DesignScale(screen != nullptr ? screen->logicalDotsPerInchY() : kDesignDpi);
}

int DesignScale::operator()(int designed) const {
    // Rounds to the nearest pixel: at 96 dpi the factor is 0.8, and 18 becomes 14.
    return static_cast<int>(std::lround(designed * factor_));
}

QSize DesignScale::operator()(QSize designed) const {
    return {(*this)(designed.width()), (*this)(designed.height())};
}

QPoint DesignScale::operator()(QPoint designed) const {
    return {(*this)(designed.x()), (*this)(designed.y())};
}

// Both corners are scaled, so that neighbouring rectangles stay flush.
QRect DesignScale::operator()(QRect designed) const {
    // At 96 dpi, x 3 with width 3 spans 2 to 5, where a neighbour at x 6 begins. Scaling the width
    // alone would give 2 and leave a gap.
    const QPoint topLeft = (*this)(designed.topLeft());
    const QPoint bottomRight =
        (*this)(designed.topLeft() + QPoint(designed.width(), designed.height()));
    return {topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())};
}

} // namespace velmo
