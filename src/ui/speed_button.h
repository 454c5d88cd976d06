// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QToolButton>

namespace velmo {

// A tool or play-bar button: a fixed-size button that shows one 16 x 16 picture and its hint as
// a tool tip, and never takes the keyboard focus away from the views. A toggle that is down
// looks plainly pressed: sunken, with a face that stands out from a raised one's and its picture
// shifted by a pixel.
class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void SetGlyph(const QIcon& glyph) { setIcon(glyph); }
    QIcon Glyph() const { return icon(); }

    void SetHint(const QString& hint) { setToolTip(hint); }
    QString Hint() const { return toolTip(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmo
