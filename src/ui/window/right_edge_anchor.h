// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace velmo {

// Keeps child widgets at the distance from their container's right edge that they had when they
// were added, as the container widens or narrows.
class RightEdgeAnchor : public QObject {
    Q_OBJECT

public:
    // designedWidth: the container's width for which the children were placed.
    RightEdgeAnchor(QWidget* container, int designedWidth);

    // Anchors child from the container's next resize on.
    void Add(QWidget* child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QPointer<QWidget> widget;
        int distanceFromRight;
    };
    void Follow();

    QWidget* container_;
    int designedWidth_;
    std::vector<Anchored> anchored_;
};

} // namespace velmo
