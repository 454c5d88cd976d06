// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/start_shown_edit.h"

#include <QAccessible>

namespace velmo {

void StartShownEdit::SetTextFromStart(const QString& text) {
    setText(text);
    setCursorPosition(0);
}

void StartShownEdit::focusInEvent(QFocusEvent* event) {
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    // The keyboard's focus selects everything, with the cursor at the end; here the same
    // selection is made from the end back to the start, in one step, so that a screen reader
    // hears one selection, the whole text.
    const Qt::FocusReason reason = event->reason();
    const bool selectsAll = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::ShortcutFocusReason;
    if (!selectsAll || hasSelectedText()) {
        QLineEdit::focusInEvent(event);
        return;
    }
    QFocusEvent unselecting(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&unselecting);
    const auto length = static_cast<int>(text().size());
    if (length > 0) {
        setSelection(length, -length);
    }
}

} // namespace velmo
