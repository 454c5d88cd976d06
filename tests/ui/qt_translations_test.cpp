// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_driver.h"
#include "ui/message_boxes.h"
#include "ui/open_dialog.h"
#include "ui/qt_translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace velmo {
namespace {

class QtsOwnTexts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadQtTranslations()); }
    // The other tests of this program see Qt as it comes.
    void TearDown() override {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST_F(QtsOwnTexts, TheOpenDialogSpeaksJapanese) {
    QString lookIn, fileName, cancel;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        lookIn = dialog->findChild<QLabel*>("lookInLabel")->text();
        fileName = dialog->findChild<QLabel*>("fileNameLabel")->text();
        cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
        dialog->reject();
    });
    TOpenDialog dialog;
    dialog.Filter = QStringLiteral("MIDI  *.mid|*.mid");
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(lookIn, "アドレス:");
    EXPECT_EQ(fileName, "ファイル名(&N):");
    EXPECT_EQ(cancel, "キャンセル");
}

TEST_F(QtsOwnTexts, TheCaptionsOfVelmosOwnBoxesStayAsWritten) {
    QStringList buttons;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        box->reject();
    });
    ShowConfirmYesNo(nullptr, QStringLiteral("消しますか？"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"いいえ(&N)", "はい(&Y)"}));
}

} // namespace
} // namespace velmo
