// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeView>
#include <functional>

class QMenu;

namespace velmo {

// The album tree. A right click opens its menu without moving the selection, so the menu acts
// on the node selected before. Drags are handed to OnDragOver and OnDragDrop; while one is
// accepted, the node under the mouse is highlighted as the drop target.
class TAlbumTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit TAlbumTreeView(QWidget* parent = nullptr);

    // Tells a screen reader which entry is current, making the first one current when none is;
    // for a view that has the focus as it takes it or is rebuilt.
    void AnnounceCurrentEntry();

    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* PopupMenu() const { return popupMenu_; }

    QModelIndex Selected() const;

    // Expand or collapse these nodes with one layout of the tree afterwards, instead of one for
    // each node; the view reports each node whose state changes, as for the user's own.
    void ExpandNodes(const QModelIndexList& nodes);
    void CollapseNodes(const QModelIndexList& nodes);
    // The node highlighted as the target of the drag in progress, or an invalid index.
    QModelIndex DropTarget() const { return dropTarget_; }

    // source: the widget the drag started from, or null for a drag from another program.
    std::function<void(QObject* source, QPoint position, bool& accept)> OnDragOver;
    std::function<void(QObject* source, QPoint position)> OnDragDrop;
    std::function<void()> OnDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void AnnounceExpansion(const QModelIndex& node);
    void SetDropTarget(const QModelIndex& node);
    void AskDragOver(QDragMoveEvent* event);

    QMenu* popupMenu_ = nullptr;
    QPersistentModelIndex dropTarget_;
};

} // namespace velmo
