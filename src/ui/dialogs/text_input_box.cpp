// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/text_input_box.h"

#include "ui/desktop/window_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo {

TextInputBox::TextInputBox(const QString& caption, const QString& prompt,
                           const QString& initialText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      Prompt(new QLabel(prompt, this)), Edit(new QLineEdit(this)),
      OkButton(new QPushButton(QStringLiteral("OK"), this)),
      CancelButton(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this)) {
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    // The limit holds for the initial text as well: 300 characters would come out as the first
    // 255. Selecting comes last because setText drops any selection.
    Edit->setMaxLength(kMaxLength);
    Edit->setText(initialText);
    Edit->selectAll();
    Edit->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    Prompt->setBuddy(Edit);

    // Return presses OK from the edit, and the focused button otherwise.
    OkButton->setDefault(true);
    CancelButton->setAutoDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // QDialog answers Escape with reject(), the same as this button.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    layout->addWidget(Edit);
    layout->addLayout(buttons);
    // Taken once the layout is filled, so that the hint covers every row. The box cannot be
    // resized afterwards, and a prompt changed later would have to fit this size.
    setFixedSize(sizeHint());
    Edit->setFocus();
}

// Runs before the window is mapped: the box is centred with the window manager's frame.
void TextInputBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QSize client = size();
    // The margins count on both sides: a 300 x 120 client area in a frame of 4 left, right and
    // below and 28 above is centred as 308 x 152.
    PlaceForFrame(this, [this, client](const QMargins& frame) {
        const QSize outer = client.grownBy(frame);
        setGeometry(ClientRectCentredIn(screen()->availableGeometry(), outer, frame));
    });
}

std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                  const QString& initialText) {
    // The box runs an event loop of its own, so timers and other events are still handled before
    // this returns.
    TextInputBox box(caption, prompt, initialText, parent);
    if (box.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // An emptied edit still gives a value, the empty string; a caller tells it from a cancel by
    // testing the optional, not the text.
    return box.Edit->text();
}

} // namespace velmo
