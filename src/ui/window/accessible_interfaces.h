// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QString>

namespace velmo {

// Teaches Qt's accessibility how screen readers are to see the program's own widgets: the main
// window as a window, its panels as tool bars and panes, the speed buttons as buttons, check
// boxes or radio buttons with their keys, the status bar as a status bar of readable panels;
// Qt's own controls and the entries of its views as Qt has them, placed in the screen's pixels.
// Safe to call more than once; the widgets call it before their interfaces are first asked for.
void InstallAccessibleInterfaces();

// A key in the form assistive technology reads a key binding in ("<Control>o", "F2"); empty for
// no key.
QString AccessibleKeyBinding(const QKeySequence& keys);

} // namespace velmo
