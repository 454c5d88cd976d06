// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QToolButton>

namespace velmo {

// A tool or play-bar button: a fixed-size button that shows one 16 x 16 picture and its hint as
// a tool tip. Tab gives it the focus, a click does not, so the mouse leaves the focus in the
// views; the focused button shows a dotted frame of its own in every style, and Space or Return
// presses it. A toggle that is down looks plainly pressed: sunken, with a face that stands out
// from a raised one's and its picture shifted by a pixel.
class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    void SetGlyph(const QIcon& glyph) { setIcon(glyph); }
    QIcon Glyph() const { return icon(); }

    // The hint is also the name a screen reader speaks.
    void SetHint(const QString& hint);
    QString Hint() const { return hint_; }
    // The window's key for the button's command, shown after the hint in the tool tip and told
    // to screen readers.
    void SetShortcutHint(const QKeySequence& keys);
    QKeySequence ShortcutHint() const { return shortcut_; }

    // Makes the button one choice of a group whose chosen one only the pictures show: screen
    // readers hear it as a radio button, checked when chosen.
    void SetChosen(bool chosen);
    bool IsChoice() const { return choice_; }
    bool IsChosen() const { return chosen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowToolTip();
    void PaintFocusMark(QPainter& painter);

    QString hint_;
    QKeySequence shortcut_;
    bool choice_ = false;
    bool chosen_ = false;
};

} // namespace velmo
