// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

namespace velmo {

// The base of the three small dialogs. They are laid out in pixels designed at 120 pixels per
// inch and are not rescaled; they open centred on the screen, their outer size including the
// window manager's frame, and cannot be resized or maximised; Enter and Escape do not close them
// (neither push button is a default or a cancel button), though Enter presses a focused button;
// closing by the title bar ends them with kModalCancel. While one is open, no other window takes
// input.
class TModalDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kModalOk = 1;
    static constexpr int kModalCancel = 2;

    // outerSize includes the window frame, as far as the window manager tells it.
    TModalDialog(const QString& caption, QSize outerSize, QWidget* parent = nullptr);

    void reject() override;

protected:
    // A label at place that sizes itself to its text.
    QLabel* AddLabel(const QString& text, QPoint place);
    // A push button that is neither the default nor the cancel button.
    QPushButton* AddPushButton(const QString& text, QRect place);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QSize outerSize_;
};

} // namespace velmo
