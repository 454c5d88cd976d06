// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/view_keys.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace velmo {

ViewKeys::ViewKeys(QAbstractItemView* view, ViewCommands commands)
    : QObject(view), view_(view), commands_(std::move(commands)) {
    view->installEventFilter(this);
}

bool ViewKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::function<void()>* command = nullptr;
    if (key->matches(QKeySequence::Copy)) {
        command = &commands_.copy;
    } else if (key->matches(QKeySequence::Paste)) {
        command = &commands_.paste;
    } else if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
        OpenPopupMenu();
        return true;
    } else if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter on the keypad comes with the keypad modifier; other modifiers mean another
        // command.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            command = &commands_.play;
            break;
        case Qt::Key_Delete:
            command = &commands_.remove;
            break;
        case Qt::Key_F2:
            command = &commands_.edit;
            break;
        default:
            break;
        }
    }
    if (command == nullptr || !*command) {
        return QObject::eventFilter(watched, event);
    }
    (*command)();
    return true;
}

// The menu opens by the current entry, or at the view's corner when there is none, as the
// Menu key's does.
void ViewKeys::OpenPopupMenu() {
    const QRect entry = view_->visualRect(view_->currentIndex());
    const QPoint inViewport = entry.isValid() ? entry.center() : QPoint(0, 0);
    const QPoint inView = view_->viewport()->mapTo(view_, inViewport);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, inView, view_->mapToGlobal(inView));
    QCoreApplication::sendEvent(view_, &menu);
}

} // namespace velmo
