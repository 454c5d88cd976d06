// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace velmo {

// Draws a view's entries as Qt does, but with a focus mark of its own on the current entry: a
// dotted frame in the colour of the entry's text (the highlighted text on a selected entry), so
// that it stands out from what lies under it in light and dark palettes alike, where the style's
// own mark barely shows.
class FocusMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The mark's colour for an entry drawn with option.
    static QColor MarkColour(const QStyleOptionViewItem& option);
};

} // namespace velmo
