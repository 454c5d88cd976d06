// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>

class QMenu;

namespace velmo {

// What a mouse press in the record list carried, handed on once the list has handled it.
struct ListMouseDown {
    Qt::MouseButton button;
    Qt::MouseButtons buttons; // every button held, the pressed one included
    Qt::KeyboardModifiers modifiers;
    bool doubleClick; // the second press of a double-click
    QPoint position;  // in the list's viewport
};

// The record list: small pictures with their captions, left to right in rows. A drag of the
// focused entry can be armed from the mouse-press handler; it starts once the mouse has moved
// by the platform's drag distance with the left button still held.
class TRecordListView : public QListView {
    Q_OBJECT

public:
    static constexpr const char* kDragMimeType = "application/x-velmo-record-id";

    explicit TRecordListView(QWidget* parent = nullptr);

    // Tells a screen reader which entry is current, making the first one current when none is;
    // for a view that has the focus as it takes it or is rebuilt.
    void AnnounceCurrentEntry();

    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* PopupMenu() const { return popupMenu_; }

    // The selected entry's record ID.
    std::optional<std::int32_t> SelectedData() const;
    // The entry that has the focus, the one a drag carries.
    std::optional<std::int32_t> FocusedData() const;

    // Arms a drag from the last press; a release or a drag that has run disarms it.
    void BeginDrag();
    bool DragArmed() const { return dragArmed_; }

    std::function<void(const ListMouseDown&)> OnMouseDown;
    std::function<void()> OnDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void RunDrag();

    QMenu* popupMenu_ = nullptr;
    bool dragArmed_ = false;
    QPoint pressPosition_;
};

} // namespace velmo
