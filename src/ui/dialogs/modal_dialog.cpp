// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/modal_dialog.h"

#include "ui/application/design_scale.h"
#include "ui/application/window_font.h"
#include "ui/desktop/window_frame.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace velmo {

TModalDialog::TModalDialog(const QString& caption, QSize outerSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      outerSize_(outerSize) {
    setWindowTitle(caption);
    // Nothing reaches the other windows while the dialog is open, whoever's child it is.
    setWindowModality(Qt::ApplicationModal);
    setFont(MakeWindowFont(DesignScale(DesignScale::kDesignDpi)));
    // A fixed size tells the window manager to offer neither resizing nor maximising.
    setFixedSize(outerSize);
}

QLabel* TModalDialog::AddLabel(const QString& text, QPoint place) {
    auto* label = new QLabel(this);
    // The file name line shows whatever name the record holds, markup-like or not.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->move(place);
    label->adjustSize();
    return label;
}

QPushButton* TModalDialog::AddPushButton(const QString& text, QRect place) {
    auto* button = new QPushButton(text, this);
    button->setGeometry(place);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void TModalDialog::reject() {
    done(kModalCancel);
}

void TModalDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button is pressed, as Space presses it; in a field the key does nothing.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
            button->click();
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Runs before the window is mapped, so the window manager's frame can be allowed for before
// anything is seen.
void TModalDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PlaceForFrame(this, [this](const QMargins& frame) {
        const QRect client = ClientRectCentredIn(screen()->availableGeometry(), outerSize_, frame);
        setFixedSize(client.size());
        setGeometry(client);
    });
}

} // namespace velmo
