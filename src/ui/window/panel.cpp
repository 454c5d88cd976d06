// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/panel.h"

#include "ui/window/accessible_interfaces.h"

namespace velmo {

TPanel::TPanel(QAccessible::Role role, QWidget* parent) : QFrame(parent), role_(role) {
    InstallAccessibleInterfaces();
}

} // namespace velmo
