// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/focus_mark_delegate.h"

#include <QPainter>
#include <QPen>

namespace velmo {

void FocusMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem unmarked(option);
    unmarked.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, unmarked, index);
    if ((option.state & QStyle::State_HasFocus) == 0) {
        return;
    }
    painter->save();
    // One device-independent pixel wide, so two device pixels on a doubled screen; its dots lie
    // on whole pixels.
    QPen dots(MarkColour(option), 1, Qt::DotLine);
    dots.setCosmetic(false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(dots);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

QColor FocusMarkDelegate::MarkColour(const QStyleOptionViewItem& option) {
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    return option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
}

} // namespace velmo
