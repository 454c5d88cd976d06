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
    QLineEdit::focusInEvent(event);
    // Tabbing in selects everything with the cursor at the end; the same selection is kept,
    // made from the end back to the start.
    const auto length = static_cast<int>(text().size());
    if (length > 0 && selectedText() == text()) {
        setSelection(length, -length);
    }
}

} // namespace velmo
