#include "ui/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace velmo {
namespace {

void ShowOkBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
               const QString& message) {
    QMessageBox box(icon, caption, message, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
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
