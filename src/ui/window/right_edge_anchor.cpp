// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/right_edge_anchor.h"

#include <QEvent>
#include <QWidget>

namespace velmo {

// Filters the container's events and, on each resize, moves the added children sideways to keep
// their right-edge distance.
RightEdgeAnchor::RightEdgeAnchor(QWidget* container, int designedWidth)
    : QObject(container), container_(container), designedWidth_(designedWidth) {
    container_->installEventFilter(this);
}

void RightEdgeAnchor::Add(QWidget* child) {
    // Measured against the designed width, not the current one: a child at 300 of 400 keeps 100,
    // so a width of 500 puts it at 400.
    anchored_.push_back({child, designedWidth_ - child->x()});
}

bool RightEdgeAnchor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_ && event->type() == QEvent::Resize) {
        Follow();
    }
    return QObject::eventFilter(watched, event);
}

void RightEdgeAnchor::Follow() {
    for (const Anchored& anchored : anchored_) {
        // Null once the child has been deleted.
        if (anchored.widget) {
            anchored.widget->move(container_->width() - anchored.distanceFromRight,
                                  anchored.widget->y());
        }
    }
}

} // namespace velmo
