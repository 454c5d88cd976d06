// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/view_keys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace velmo {

ViewKeys::ViewKeys(QAbstractItemView* view, std::function<void()> play,
                   std::function<void()> remove)
    : QObject(view), play_(std::move(play)), remove_(std::move(remove)) {
    view->installEventFilter(this);
}

bool ViewKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the keypad comes with the keypad modifier; other modifiers mean another command.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return QObject::eventFilter(watched, event);
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        play_();
        return true;
    case Qt::Key_Delete:
        remove_();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace velmo
