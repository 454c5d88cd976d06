// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/view_focus.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPointer>

namespace velmo {

// Settles a view's current entry at once but announces it from the event queue, reading the entry
// afresh then; a menu is opened first and its item highlighted after.
void AnnounceCurrentEntryLater(QAbstractItemView& view,
                               std::function<void(const QModelIndex& current)> announce) {
    if (!view.currentIndex().isValid() && view.model() != nullptr &&
        view.selectionModel() != nullptr) {
        const QModelIndex first = view.model()->index(0, 0, view.rootIndex());
        if (first.isValid()) {
            view.selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        }
    }
    QMetaObject::invokeMethod(
        &view,
        [view = QPointer<QAbstractItemView>(&view), announce = std::move(announce)] {
            // By now the view may be destroyed, which nulls the QPointer, or have lost the focus
            // or its entries; then nothing is announced.
            if (view != nullptr && view->hasFocus() && view->currentIndex().isValid()) {
                announce(view->currentIndex());
            }
        },
        Qt::QueuedConnection);
}

void ShowPopupMenu(QMenu& menu, const QContextMenuEvent& event) {
    // popup returns without waiting for a choice, so the lines after it act on the open menu.
    menu.popup(event.globalPos());
    if (event.reason() == QContextMenuEvent::Keyboard && !menu.actions().isEmpty()) {
        menu.setActiveAction(menu.actions().constFirst());
    }
}

} // namespace velmo
