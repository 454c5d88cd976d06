// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/message_boxes.h"

#include "ui/pictures/pictures.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>

namespace velmo {
namespace {

// Gives the boxes icons drawn at their size and pixel ratio: without an icon theme, styles scale
// a 32-pixel bitmap up, blurred on a high-resolution screen. A widget's own style is not passed
// on to its children, so only the box asks it.
class DrawnBoxIcons : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        switch (icon) {
        case SP_MessageBoxQuestion:
            return QuestionBoxPicture();
        case SP_MessageBoxCritical:
            return ErrorBoxPicture();
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }
};

// Sets the box's icon, drawn crisp.
void SetIcon(QMessageBox& box, QMessageBox::Icon icon) {
    // One style for every box, made with the first and kept to the end.
    static QProxyStyle* const style = new DrawnBoxIcons;
    box.setStyle(style);
    box.setIcon(icon);
}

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
    QMessageBox box(QMessageBox::NoIcon, caption, message, QMessageBox::NoButton, parent);
    SetIcon(box, icon);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    LeaveRoomForCaption(box);
    box.exec();
}

// The confirmation box with Yes and No, Yes the default and No answering Escape.
struct ConfirmationBox {
    explicit ConfirmationBox(QWidget* parent, const QString& message)
        : box(QMessageBox::NoIcon, QStringLiteral("確認"), message, QMessageBox::NoButton, parent) {
        SetIcon(box, QMessageBox::Question);
        // Titles and file names are shown as written, even when they look like markup.
        box.setTextFormat(Qt::PlainText);
        yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    }
    QAbstractButton* Ask() {
        LeaveRoomForCaption(box);
        box.exec();
        return box.clickedButton();
    }

    QMessageBox box;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
};

} // namespace

bool ShowConfirmYesNo(QWidget* parent, const QString& message) {
    ConfirmationBox confirmation(parent, message);
    return confirmation.Ask() == confirmation.yes;
}

BatchAnswer ShowConfirmForBatch(QWidget* parent, const QString& message) {
    ConfirmationBox confirmation(parent, message);
    QPushButton* yesToAll = confirmation.box.addButton(QStringLiteral("残りもすべて入れ替える(&A)"),
                                                       QMessageBox::YesRole);
    QPushButton* noToAll = confirmation.box.addButton(
        QStringLiteral("残りはすべて入れ替えない(&O)"), QMessageBox::NoRole);
    QAbstractButton* answer = confirmation.Ask();
    if (answer == confirmation.yes) {
        return BatchAnswer::Yes;
    }
    if (answer == yesToAll) {
        return BatchAnswer::YesToAll;
    }
    return answer == noToAll ? BatchAnswer::NoToAll : BatchAnswer::No;
}

void ShowPlainMessage(QWidget* parent, const QString& applicationTitle, const QString& message) {
    ShowOkBox(parent, QMessageBox::NoIcon, applicationTitle, message);
}

void ShowErrorBox(QWidget* parent, const QString& applicationTitle, const QString& message) {
    ShowOkBox(parent, QMessageBox::Critical, applicationTitle, message);
}

} // namespace velmo
