// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/record_list_widget.h"

#include "ui/window/record_list_model.h"
#include "ui/window/view_focus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace velmo {

// Shows the record list and turns mouse input into selection, callbacks and drags. A press disarms
// any earlier drag, lets QListView handle the selection, then calls OnMouseDown, whose handler may
// arm a drag with BeginDrag. While armed, moves are kept from QListView until the drag distance is
// reached and RunDrag starts. The drag carries the current entry's record ID as decimal text. IDs
// are read through kDataRole, so the view needs a model that answers this role, as RecordListModel
// does.
TRecordListView::TRecordListView(QWidget* parent) : QListView(parent) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // One size for every entry lets the view lay out 100,000 entries without measuring each.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setIconSize(QSize(16, 16));
    setTextElideMode(Qt::ElideRight);
}

std::optional<std::int32_t> TRecordListView::SelectedData() const {
    if (selectionModel() == nullptr) {
        return std::nullopt;
    }
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.first().data(RecordListModel::kDataRole).value<std::int32_t>();
}

std::optional<std::int32_t> TRecordListView::FocusedData() const {
    // The current entry can exist with nothing selected, so this and SelectedData may differ.
    const QModelIndex focused = currentIndex();
    if (!focused.isValid()) {
        return std::nullopt;
    }
    return focused.data(RecordListModel::kDataRole).value<std::int32_t>();
}

void TRecordListView::BeginDrag() {
    dragArmed_ = true;
}

void TRecordListView::mousePressEvent(QMouseEvent* event) {
    dragArmed_ = false;
    pressPosition_ = event->position().toPoint();
    QListView::mousePressEvent(event);
    // Called last, so that the handler sees the selection the press has made and a BeginDrag in it
    // is not undone by the disarming above.
    if (OnMouseDown) {
        OnMouseDown({event->button(), event->buttons(), event->modifiers(), false, pressPosition_});
    }
}

void TRecordListView::mouseDoubleClickEvent(QMouseEvent* event) {
    dragArmed_ = false;
    pressPosition_ = event->position().toPoint();
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDoubleClick) {
        OnDoubleClick();
    }
    if (OnMouseDown) {
        OnMouseDown({event->button(), event->buttons(), event->modifiers(), true, pressPosition_});
    }
}

void TRecordListView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragArmed_) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // While a drag is armed the selection stays on the pressed entry.
    if (!(event->buttons() & Qt::LeftButton)) {
        // The button is up although no release event has disarmed the drag here.
        dragArmed_ = false;
        return;
    }
    // The distance is horizontal plus vertical: 6 pixels right and 4 down count as 10.
    if ((event->position().toPoint() - pressPosition_).manhattanLength() >=
        QApplication::startDragDistance()) {
        // Disarmed first: exec in RunDrag returns only when the drag is over, and moves handled
        // meanwhile must not start another.
        dragArmed_ = false;
        RunDrag();
    }
}

void TRecordListView::mouseReleaseEvent(QMouseEvent* event) {
    dragArmed_ = false;
    QListView::mouseReleaseEvent(event);
}

void TRecordListView::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_ != nullptr) {
        ShowPopupMenu(*popupMenu_, *event);
    }
}

void TRecordListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    AnnounceCurrentEntry();
}

// As moving to it does.
void TRecordListView::AnnounceCurrentEntry() {
    AnnounceCurrentEntryLater(
        *this, [this](const QModelIndex& current) { QListView::currentChanged(current, current); });
}

void TRecordListView::RunDrag() {
    const std::optional<std::int32_t> record = FocusedData();
    if (!record) {
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(kDragMimeType, QByteArray::number(*record));
    // Qt deletes the drag object itself once it is done, and the drag owns its mime data.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

} // namespace velmo
