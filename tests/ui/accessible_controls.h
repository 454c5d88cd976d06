// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

namespace velmo {

// The name a screen reader speaks for widget.
inline QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face == nullptr ? QString() : face->text(QAccessible::Name).trimmed();
}

inline QString Described(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() +
           u'\'' + widget->property("text").toString() + u'\'' + u'@' +
           QString::number(widget->x()) + u',' + QString::number(widget->y());
}

// The buttons, fields and views under root that a screen reader could not name.
inline QStringList UnnamedControls(QWidget& root) {
    QStringList unnamed;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QAbstractItemView*>(widget) != nullptr;
        if (control && !widget->isHidden() && AccessibleName(widget).isEmpty()) {
            unnamed.append(Described(widget));
        }
    }
    return unnamed;
}

// The buttons under root that Tab cannot reach. A group of radio buttons is one tab stop, its
// checked button; the arrow keys reach the others.
inline QStringList ButtonsWithoutTabFocus(QWidget& root) {
    QStringList unreachable;
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        const bool radioLeftToArrows = qobject_cast<QRadioButton*>(button) != nullptr &&
                                       button->group() != nullptr && !button->isChecked();
        if (!button->isHidden() && !radioLeftToArrows &&
            (button->focusPolicy() & Qt::TabFocus) == 0) {
            unreachable.append(Described(button));
        }
    }
    return unreachable;
}

} // namespace velmo
