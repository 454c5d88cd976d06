// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/popup_menu.h"

#include "ui/window/accessible_interfaces.h"

namespace velmo {

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) {
    InstallAccessibleInterfaces();
}

} // namespace velmo
