// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QFrame>

namespace velmo {

// A panel of a window: a frame that screen readers know by its role (a tool bar, a pane, a group
// of choices), never as a window of its own, which is what a bare frame tells them.
class TPanel : public QFrame {
    Q_OBJECT

public:
    explicit TPanel(QAccessible::Role role, QWidget* parent = nullptr);

    QAccessible::Role AccessibleRole() const { return role_; }

private:
    QAccessible::Role role_;
};

} // namespace velmo
