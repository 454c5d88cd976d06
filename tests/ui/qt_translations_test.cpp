// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_driver.h"
#include "ui/application/qt_translations.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/open_dialog.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// Checks the Japanese texts that Qt's own dialogs show once LoadQtTranslations has run, and that
// the button captions of a confirmation box are left alone. Each test hands WhenModalOpens a
// handler before the call that opens a dialog, because that call returns only when the dialog
// ends. The handler copies texts into the test's locals and rejects the dialog; the expectations
// follow once the call is back. Translators belong to the whole application, so the fixture
// installs them before a test and removes them after it.
class QtsOwnTexts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadQtTranslations()); }
    // The other tests of this program see Qt as it comes.
    void TearDown() override {
        // findChildren returns a list of its own, so deleting a translator, which also takes it
        // out of qApp's children, does not upset the loop. Only translators parented under qApp
        // are found.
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
        // These are the object names inside Qt's own widget dialog; a native file dialog has no
        // such children.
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

// Whatever the system's locale, a folder's type and its date read in Japanese, and whole.
TEST_F(QtsOwnTexts, TheOpenDialogsColumnsSpeakJapaneseAndFitTheirTexts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One folder and one matching file give the two rows awaited below, one of each type.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("曲")));
    QFile song(folder.filePath(QStringLiteral("haru.mid")));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    QStringList types, dates;
    bool fit = true;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder.path());
        dialog->setViewMode(QFileDialog::Detail);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* shown = view->model();
        // Qt's file system model lists a directory in the background, so the rows arrive some time
        // after setDirectory.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown->rowCount(view->rootIndex()) == 2; }, 5000));
        for (int row = 0; row < shown->rowCount(view->rootIndex()); ++row) {
            // Columns 2 and 3 hold the type and the modification date.
            for (int column : {2, 3}) {
                const QString text = shown->index(row, column, view->rootIndex()).data().toString();
                (column == 2 ? types : dates) << text;
                const QHeaderView* header = view->header();
                // Once false, fit stays false. A section starting at 300 and 120 wide needs a text
                // narrower than 120 and a viewport of at least 420.
                fit = fit &&
                      view->fontMetrics().horizontalAdvance(text) < header->sectionSize(column) &&
                      header->sectionViewportPosition(column) + header->sectionSize(column) <=
                          view->viewport()->width();
            }
        }
        dialog->reject();
    });
    TOpenDialog dialog;
    dialog.Filter = QStringLiteral("MIDI  *.mid|*.mid");
    EXPECT_FALSE(dialog.Execute(nullptr));
    types.sort();
    EXPECT_EQ(types, (QStringList{"mid ファイル", "フォルダー"}));
    // Only the start of each date text is compared, since the time after it is not known
    // beforehand.
    const QString today = QLocale(QLocale::Japanese, QLocale::Japan)
                              .toString(QDate::currentDate(), QLocale::ShortFormat);
    // Without this check the loop would pass on an empty list.
    ASSERT_EQ(dates.size(), 2);
    for (const QString& date : dates) {
        EXPECT_TRUE(date.startsWith(today)) << date.toStdString();
    }
    EXPECT_TRUE(fit);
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
    // Sorted, so the order in which the box lists its buttons does not matter.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"いいえ(&N)", "はい(&Y)"}));
}

} // namespace
} // namespace velmo
