// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/save_notice.h"

#include "ui/application/application_title.h"

#include <QMessageBox>
#include <QPushButton>

namespace velmo {

void SaveNotice::ShowFailure(const QString& failure) {
    Show(true, failure + QStringLiteral("\r\n保存できるまで、しばらくごとに保存し直します。"));
}

void SaveNotice::ShowSaved(const QString& file) {
    Show(false, file + QStringLiteral(" を保存しました。"));
}

QMessageBox* SaveNotice::Box() const {
    // A closed box may live on until Qt deletes it, so a non-null pointer alone does not mean it
    // is shown.
    return box_ != nullptr && box_->isVisible() ? box_.data() : nullptr;
}

void SaveNotice::Show(bool failed, const QString& text) {
    // WA_DeleteOnClose frees the box when the user closes it and the QPointer then turns null, so
    // the next notice builds a new one. While it lives, it is reused and only its icon and text
    // change.
    if (box_ == nullptr) {
        box_ = new QMessageBox(window_);
        box_->setAttribute(Qt::WA_DeleteOnClose);
        box_->setAttribute(Qt::WA_ShowWithoutActivating);
        box_->setWindowModality(Qt::NonModal);
        box_->setWindowTitle(QString::fromUtf8(kApplicationTitle));
        box_->setAccessibleName(QStringLiteral("保存の知らせ"));
        box_->setTextFormat(Qt::PlainText);
        QPushButton* ok = box_->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box_->setDefaultButton(ok);
        box_->setEscapeButton(ok);
    }
    // Set on every call, since a box that showed a failure may now have to report a success.
    box_->setIcon(failed ? QMessageBox::Warning : QMessageBox::Information);
    box_->setText(text);
    box_->show();
}

} // namespace velmo
