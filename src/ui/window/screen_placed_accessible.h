// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;
class QWidget;

namespace velmo {

// Qt's own interface for a widget (a list, a tree, a push button, a line edit...) with the same
// name, role, state and actions, but placed in the screen's own pixels, and so are the entries of
// a list or a tree it holds. Called from an accessibility factory, which Qt asks again while it
// builds its own interface: the factory is to leave that widget to Qt until this returns.
QAccessibleInterface* QtInterfaceInScreenPixels(QWidget* widget);

// The widget whose own interface QtInterfaceInScreenPixels is building just now, if any.
const QWidget* WidgetLeftToQt();

} // namespace velmo
