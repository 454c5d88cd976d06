// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/view_focus.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>

namespace velmo {

bool MakeFirstEntryCurrent(QAbstractItemView& view) {
    if (view.currentIndex().isValid()) {
        return false;
    }
    const QModelIndex first =
        view.model() != nullptr ? view.model()->index(0, 0, view.rootIndex()) : QModelIndex();
    if (first.isValid() && view.selectionModel() != nullptr) {
        view.selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
    return true;
}

void ShowPopupMenu(QMenu& menu, const QContextMenuEvent& event) {
    menu.popup(event.globalPos());
    if (event.reason() == QContextMenuEvent::Keyboard && !menu.actions().isEmpty()) {
        menu.setActiveAction(menu.actions().constFirst());
    }
}

} // namespace velmo
