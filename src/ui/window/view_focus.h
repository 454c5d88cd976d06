// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemView;
class QContextMenuEvent;
class QMenu;

namespace velmo {

// What a view does as it takes the focus, so that a screen reader names the entry the arrow keys
// start from: a view without a current entry makes its first one current, selecting nothing.
// False when it had a current entry already, which the view then announces itself.
bool MakeFirstEntryCurrent(QAbstractItemView& view);

// Opens a view's pop-up menu where the event asks; opened from the keyboard, its first item is
// highlighted, as the arrow keys would highlight it, so that the menu is announced as it opens.
void ShowPopupMenu(QMenu& menu, const QContextMenuEvent& event);

} // namespace velmo
