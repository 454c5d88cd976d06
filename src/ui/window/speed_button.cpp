// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/speed_button.h"

#include "ui/pictures/colour_contrast.h"
#include "ui/window/accessible_interfaces.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <qdrawutil.h>

namespace velmo {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    InstallAccessibleInterfaces();
    setFocusPolicy(Qt::TabFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Pictures stay 16 x 16 device-independent pixels whatever the screen's resolution.
    setIconSize(QSize(16, 16));
}

void TSpeedButton::SetHint(const QString& hint) {
    hint_ = hint;
    if (!hint.isEmpty()) {
        setAccessibleName(hint);
    }
    ShowToolTip();
}

void TSpeedButton::SetShortcutHint(const QKeySequence& keys) {
    shortcut_ = keys;
    ShowToolTip();
}

void TSpeedButton::SetChosen(bool chosen) {
    const bool changed = !choice_ || chosen_ != chosen;
    choice_ = true;
    chosen_ = chosen;
    if (changed) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(this, checked);
        QAccessible::updateAccessibility(&event);
    }
}

// A button without a hint shows no tip, whatever its key.
void TSpeedButton::ShowToolTip() {
    if (hint_.isEmpty() || shortcut_.isEmpty()) {
        setToolTip(hint_);
        return;
    }
    setToolTip(hint_ + QStringLiteral(" (") + shortcut_.toString(QKeySequence::NativeText) + u')');
}

void TSpeedButton::keyPressEvent(QKeyEvent* event) {
    // Return presses a focused button as Space does; Enter on the keypad comes with the keypad
    // modifier.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    if (isChecked()) {
        // Styles draw a checked tool button barely unlike a raised one; this one is drawn in the
        // window's palette so that it cannot be mistaken, its face plainly darker than a raised
        // button's, or lighter where the palette's faces are too dark to darken.
        constexpr double kPressedContrast = 3.0;
        const QPalette& colours = palette();
        const QBrush face(WithContrast(colours.color(QPalette::Mid),
                                       colours.color(QPalette::Button), kPressedContrast));
        qDrawShadePanel(&painter, rect(), colours, true, 1, &face);
        QRect picture(QPoint(), iconSize());
        picture.moveCenter(rect().center());
        icon().paint(&painter, picture.translated(1, 1), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled, QIcon::On);
    } else {
        // The style's own focus mark is left out: some styles draw none on tool buttons.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.state &= ~QStyle::State_HasFocus;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
    if (hasFocus()) {
        PaintFocusMark(painter);
    }
}

// A dotted frame just inside the button's edge, in the button's text colour, so that it stands
// out on the face in light and dark palettes alike; one pixel wide at 96 dpi, wider on denser
// screens.
void TSpeedButton::PaintFocusMark(QPainter& painter) {
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}

} // namespace velmo
