// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QAbstractItemView;
class QContextMenuEvent;
class QMenu;
class QModelIndex;

namespace velmo {

// What a view does as it takes the focus, or is rebuilt while it has it, so that a screen reader
// names the entry the arrow keys start from: a view without a current entry makes its first one
// current, selecting nothing, and the current one is announced once the focus events of the
// moment have been told, which would otherwise speak over it.
void AnnounceCurrentEntryLater(QAbstractItemView& view,
                               std::function<void(const QModelIndex& current)> announce);

// Opens a view's pop-up menu where the event asks; opened from the keyboard, its first item is
// highlighted, as the arrow keys would highlight it, so that the menu is announced as it opens.
void ShowPopupMenu(QMenu& menu, const QContextMenuEvent& event);

} // namespace velmo
