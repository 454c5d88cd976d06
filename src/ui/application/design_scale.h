// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace velmo {

// The window's sizes and places are designed at 120 pixels per inch; this turns a designed
// length into one for the screen's logical resolution.
class DesignScale {
public:
    static constexpr double kDesignDpi = 120.0;

    explicit DesignScale(double logicalDpi) : factor_(logicalDpi / kDesignDpi) {}
    static DesignScale ForScreen(const QScreen* screen);

    double Factor() const { return factor_; }
    int operator()(int designed) const;
    QSize operator()(QSize designed) const;
    QPoint operator()(QPoint designed) const;
    QRect operator()(QRect designed) const;

private:
    double factor_;
};

} // namespace velmo
