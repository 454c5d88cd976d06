// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_boxes.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace velmo {
namespace {

// Keeps box wide enough for the window manager to show its whole caption beside the title
// bar's picture and buttons, which take about a title's height each; a short message alone
// would leave the caption shortened to "…".
void LeaveRoomForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    constexpr int kTitleBarItems = 6;
    const int width = title.horizontalAdvance(box.windowTitle()) + kTitleBarItems * title.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowOkBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
               const QString& message) {
    QMessageBox box(icon, caption, message, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    LeaveRoomForCaption(box);
    box.exec();
}

} // namespace

bool ShowConfirmYesNo(QWidget* parent, const QString& message) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), message, QMessageBox::NoButton,
                    parent);
    // Titles and file names are shown as written, even when they look like markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    LeaveRoomForCaption(box);
    box.exec();
    return box.clickedButton() == yes;
}

void ShowPlainMessage(QWidget* parent, const QString& applicationTitle, const QString& message) {
    ShowOkBox(parent, QMessageBox::NoIcon, applicationTitle, message);
}

void ShowErrorBox(QWidget* parent, const QString& applicationTitle, const QString& message) {
    ShowOkBox(parent, QMessageBox::Critical, applicationTitle, message);
}

} // namespace velmo
