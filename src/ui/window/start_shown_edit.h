// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace velmo {

// An edit that shows the start of a text too long for it: a text set with SetTextFromStart, and
// the whole text that the keyboard focus selects, stand with the cursor at their start, so that
// a long title reads from its first word rather than from its end. Taking the focus, it tells
// screen readers so before its text and selection change, which they would otherwise take for the
// focus and pass over in silence.
class StartShownEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit StartShownEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    void SetTextFromStart(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace velmo
