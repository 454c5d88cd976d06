// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/speed_button.h"

#include "ui/colour_contrast.h"

#include <QPainter>
#include <qdrawutil.h>

namespace velmo {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Pictures stay 16 x 16 device-independent pixels whatever the screen's resolution.
    setIconSize(QSize(16, 16));
}

void TSpeedButton::paintEvent(QPaintEvent* event) {
    if (!isChecked()) {
        QToolButton::paintEvent(event);
        return;
    }
    // Styles draw a checked tool button barely unlike a raised one; this one is drawn in the
    // window's palette so that it cannot be mistaken, its face plainly darker than a raised
    // button's, or lighter where the palette's faces are too dark to darken.
    constexpr double kPressedContrast = 3.0;
    QPainter painter(this);
    const QPalette& colours = palette();
    const QBrush face(WithContrast(colours.color(QPalette::Mid), colours.color(QPalette::Button),
                                   kPressedContrast));
    qDrawShadePanel(&painter, rect(), colours, true, 1, &face);
    QRect picture(QPoint(), iconSize());
    picture.moveCenter(rect().center());
    icon().paint(&painter, picture.translated(1, 1), Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled, QIcon::On);
}

} // namespace velmo
