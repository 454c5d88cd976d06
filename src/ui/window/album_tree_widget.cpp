// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/album_tree_widget.h"

#include "ui/window/view_focus.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace velmo {

TAlbumTreeView::TAlbumTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setIconSize(QSize(16, 16));
    // Every node is one picture and one line. The view then places a node without measuring
    // every node above it, which for the last of ten thousand albums took a quarter second.
    setUniformRowHeights(true);
    connect(this, &QTreeView::expanded, this, &TAlbumTreeView::AnnounceExpansion);
    connect(this, &QTreeView::collapsed, this, &TAlbumTreeView::AnnounceExpansion);
}

// The arrow keys open and close albums. Screen readers are told of a node's new state only as it
// takes the focus, so the focus is told again, the tree's and then, once a screen reader has
// taken that in (it passes over a focus that moves on at once), the node's.
void TAlbumTreeView::AnnounceExpansion(const QModelIndex& node) {
    constexpr int kNodeFocusDelayMilliseconds = 250;
    if (!hasFocus() || node != currentIndex()) {
        return;
    }
    QAccessibleEvent treeFocus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&treeFocus);
    QTimer::singleShot(kNodeFocusDelayMilliseconds, this, [this] { AnnounceCurrentEntry(); });
}

QModelIndex TAlbumTreeView::Selected() const {
    if (selectionModel() == nullptr) {
        return {};
    }
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

void TAlbumTreeView::ExpandNodes(const QModelIndexList& nodes) {
    // While a layout is pending, the view only records each node's state.
    scheduleDelayedItemsLayout();
    for (const QModelIndex& node : nodes) {
        expand(node);
    }
}

void TAlbumTreeView::CollapseNodes(const QModelIndexList& nodes) {
    scheduleDelayedItemsLayout();
    for (const QModelIndex& node : nodes) {
        collapse(node);
    }
}

void TAlbumTreeView::mousePressEvent(QMouseEvent* event) {
    // The right button only opens the menu; the selection stays where it was.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TAlbumTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void TAlbumTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick) {
        OnDoubleClick();
    }
}

void TAlbumTreeView::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_ != nullptr) {
        ShowPopupMenu(*popupMenu_, *event);
    }
}

// A rebuild that restores the current node would announce it as focused, though the focus is in
// another control; a screen reader would follow it there.
void TAlbumTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus()) {
        QTreeView::currentChanged(current, previous);
    } else {
        QAbstractItemView::currentChanged(current, previous);
    }
}

void TAlbumTreeView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    AnnounceCurrentEntry();
}

// As moving to it does.
void TAlbumTreeView::AnnounceCurrentEntry() {
    AnnounceCurrentEntryLater(
        *this, [this](const QModelIndex& current) { QTreeView::currentChanged(current, current); });
}

void TAlbumTreeView::AskDragOver(QDragMoveEvent* event) {
    bool accept = false;
    const QPoint position = event->position().toPoint();
    if (OnDragOver) {
        OnDragOver(event->source(), position, accept);
    }
    if (accept) {
        SetDropTarget(indexAt(position));
        event->acceptProposedAction();
    } else {
        SetDropTarget(QModelIndex());
        event->ignore();
    }
}

void TAlbumTreeView::dragEnterEvent(QDragEnterEvent* event) {
    AskDragOver(event);
}

void TAlbumTreeView::dragMoveEvent(QDragMoveEvent* event) {
    AskDragOver(event);
}

void TAlbumTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    SetDropTarget(QModelIndex());
    event->accept();
}

void TAlbumTreeView::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    if (OnDragDrop) {
        OnDragDrop(event->source(), event->position().toPoint());
    }
    SetDropTarget(QModelIndex());
}

void TAlbumTreeView::SetDropTarget(const QModelIndex& node) {
    if (QModelIndex(dropTarget_) == node) {
        return;
    }
    dropTarget_ = node;
    viewport()->update();
}

void TAlbumTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (dropTarget_.isValid() && index == QModelIndex(dropTarget_)) {
        QStyleOptionViewItem highlighted(option);
        highlighted.state |= QStyle::State_Selected;
        QTreeView::drawRow(painter, highlighted, index);
        return;
    }
    QTreeView::drawRow(painter, option, index);
}

} // namespace velmo
