// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "modal_driver.h"
#include "scripted_prompter.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/dialogs/record_properties_dialog.h"
#include "ui/window/speed_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

// Which of the three rating buttons show a filled face: a point inside the head, drawn one
// pixel up and to the left, is opaque there and clear in the plain look.
std::array<bool, 3> FilledButtons(RecordPropertiesDialog& dialog) {
    // The index in this array is the rating, and the result uses the same index.
    const std::array<TSpeedButton*, 3> buttons{dialog.ratingButton0, dialog.ratingButton1,
                                               dialog.ratingButton2};
    std::array<bool, 3> filled{};
    for (int rating = 0; rating < 3; ++rating) {
        const QImage shown = Rendered(buttons[rating]->Glyph(), 4.0);
        // Some opacity here proves that a face was drawn at all, so a missing picture cannot pass
        // for a plain one.
        EXPECT_NE(qAlpha(shown.pixel(28, 2)), 0) << "no outline on button " << rating;
        // Only a fully opaque pixel counts as filled; a half-transparent one reads as plain.
        filled[rating] = qAlpha(shown.pixel(28, 10)) == 255;
    }
    return filled;
}

// The ID is 7 rather than 0, so that tests can tell whether it reaches MidiProp, where 0 is
// expected.
TMidiProp Record(std::int32_t rating) {
    return {7, "春の海", "宮城道雄", "haru.mid", rating};
}

// One rating to open with and the faces it should fill, indexed by rating.
struct OpeningCase {
    std::int32_t rating;
    std::array<bool, 3> filled;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OpeningCase. It makes a failing case print its rating instead of its raw bytes.
void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << "rating " << c.rating;
}

class ItemPropertiesOpening : public testing::TestWithParam<OpeningCase> {};

TEST_P(ItemPropertiesOpening, MarksOnlyTheRecordsRatingAndPresetsTheValue) {
    RecordPropertiesDialog dialog;
    // The dialog is never shown in this test: ShowRecord alone must fill the fields and preset
    // MidiProp.
    dialog.ShowRecord(Record(GetParam().rating));
    EXPECT_EQ(FilledButtons(dialog), GetParam().filled);
    EXPECT_EQ(dialog.titleEdit->text(), QStringLiteral("春の海"));
    EXPECT_EQ(dialog.artistEdit->text(), QStringLiteral("宮城道雄"));
    EXPECT_EQ(dialog.fileLabel->text(), QStringLiteral("/haru.mid"));
    // The artist and the ID are left for OK and for the caller.
    EXPECT_EQ(dialog.MidiProp, (TMidiProp{0, "春の海", "", "haru.mid", GetParam().rating}));
}

// Ratings 0 to 2 each fill their own face. 5 and -1 lie outside that range: no face is filled, yet
// MidiProp still carries the number unchanged.
INSTANTIATE_TEST_SUITE_P(Ratings, ItemPropertiesOpening,
                         testing::Values(OpeningCase{0, {true, false, false}},
                                         OpeningCase{1, {false, true, false}},
                                         OpeningCase{2, {false, false, true}},
                                         OpeningCase{5, {false, false, false}},
                                         OpeningCase{-1, {false, false, false}}));

// The file name line is as wide as the whole name: a name that looks like markup is not
// turned into formatting.
TEST(ItemPropertiesDialog, AFileNameThatLooksLikeMarkupIsShownWhole) {
    RecordPropertiesDialog dialog;
    dialog.ShowRecord({7, "曲", "", "<b>bold</b><br>.mid", 1});
    EXPECT_EQ(dialog.fileLabel->text(), QStringLiteral("/<b>bold</b><br>.mid"));
    EXPECT_GE(dialog.fileLabel->width(),
              dialog.fileLabel->fontMetrics().horizontalAdvance(dialog.fileLabel->text()));
}

TEST(ItemPropertiesDialog, IsLaidOutAsDesigned) {
    RecordPropertiesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("データのプロパティ"));
    EXPECT_EQ(dialog.size(), QSize(337, 298));
    EXPECT_EQ(dialog.font().pixelSize(), 18);
    EXPECT_EQ(dialog.titleEdit->geometry(), QRect(120, 24, 161, 26));
    EXPECT_EQ(dialog.artistEdit->geometry(), QRect(120, 56, 161, 26));
    // geometry() counts from a widget's direct parent, so the rating buttons are measured through
    // PlaceIn, which is given the dialog as well.
    EXPECT_EQ(PlaceIn(dialog, dialog.ratingButton0), QRect(128, 88, 27, 27));
    EXPECT_EQ(PlaceIn(dialog, dialog.ratingButton1), QRect(160, 88, 27, 27));
    EXPECT_EQ(PlaceIn(dialog, dialog.ratingButton2), QRect(192, 88, 27, 27));
    EXPECT_EQ(dialog.okButton->geometry(), QRect(56, 216, 105, 33));
    EXPECT_EQ(dialog.cancelButton->geometry(), QRect(168, 216, 129, 33));
    // Labels are held to a position only; their sizes are not checked here.
    EXPECT_EQ(dialog.titleLabel->pos(), QPoint(40, 24));
    EXPECT_EQ(dialog.artistLabel->pos(), QPoint(16, 56));
    EXPECT_EQ(dialog.ratingLabel->pos(), QPoint(64, 88));
    EXPECT_EQ(dialog.fileLabel->pos(), QPoint(48, 144));
    EXPECT_EQ(dialog.cancelButton->text(), QStringLiteral("キャンセル"));
    for (TSpeedButton* button :
         {dialog.ratingButton0, dialog.ratingButton1, dialog.ratingButton2}) {
        // The buttons keep no pressed state of their own. The chosen rating shows in the glyph
        // alone, which is why FilledButtons looks at pixels and not at isChecked().
        EXPECT_FALSE(button->isCheckable());
    }
    // A fresh dialog shows the three plain faces.
    EXPECT_EQ(FilledButtons(dialog), (std::array<bool, 3>{false, false, false}));
}

// Texts longer than their edits read from their first word, as the dialog opens and when the
// keyboard brings the focus in, which selects them whole.
TEST(ItemPropertiesDialog, LongTextsShowTheirStart) {
    RecordPropertiesDialog dialog;
    const QString title = QStringLiteral("say \"hi\" 夜明けの歌 ポルカ 長い長いタイトル");
    const QString artist = QStringLiteral("とても長い名前のアーティストとその楽団");
    dialog.ShowRecord({7, title.toStdString(), artist.toStdString(), "long.mid", 1});
    ShowActive(dialog);
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(dialog.titleEdit), static_cast<QLineEdit*>(dialog.artistEdit)}) {
        // QLineEdit puts the cursor at the end after setText and scrolls there, which would hide
        // the start of a long text. Position 0 keeps the first word in view.
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->text().toStdString();
    }
    // キャンセル comes just before the title in the tab order, so a single Tab brings the keyboard
    // focus into the title edit.
    dialog.cancelButton->setFocus();
    QTest::keyClick(dialog.cancelButton, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.titleEdit);
    // The whole text is selected while the cursor stands at 0, so the selection has to run
    // backwards from the end. A plain selectAll() leaves the cursor at the end and would fail
    // here.
    EXPECT_EQ(dialog.titleEdit->cursorPosition(), 0);
    EXPECT_EQ(dialog.titleEdit->selectedText(), title);
    QTest::keyClick(dialog.titleEdit, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.artistEdit);
    EXPECT_EQ(dialog.artistEdit->cursorPosition(), 0);
    EXPECT_EQ(dialog.artistEdit->selectedText(), artist);
    // Typing replaces the selection as before.
    QTest::keyClicks(dialog.artistEdit, "X");
    EXPECT_EQ(dialog.artistEdit->text(), QStringLiteral("X"));
}

// Drives the dialog as a user would: Enter and Escape in the fields do nothing, Tab walks OK,
// キャンセル, the title, the artist and the three faces, typing and the rating buttons change what
// OK hands back.
TEST(ItemPropertiesDialog, KeyboardAndMouse) {
    RecordPropertiesDialog dialog;
    dialog.ShowRecord(Record(1));
    ShowActive(dialog);

    EXPECT_EQ(QApplication::focusWidget(), dialog.okButton);
    // A QDialog rejects itself on Escape by default, so staying visible shows that this dialog
    // overrides that.
    QTest::keyClick(dialog.okButton, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Seven Tabs give eight entries: the starting widget and the seven reached after it. OK stands
    // at both ends, which proves that the chain closes without passing through another widget.
    EXPECT_EQ(FocusChain(7),
              (std::vector<QWidget*>{dialog.okButton, dialog.cancelButton, dialog.titleEdit,
                                     dialog.artistEdit, dialog.ratingButton0, dialog.ratingButton1,
                                     dialog.ratingButton2, dialog.okButton}));
    for (QLineEdit* field : {dialog.titleEdit, dialog.artistEdit}) {
        field->setFocus(Qt::TabFocusReason);
        // Return and the keypad's Enter are separate key codes in Qt, and either would normally
        // press a dialog's default button.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(field, key);
            EXPECT_TRUE(dialog.isVisible()) << key;
        }
    }

    dialog.titleEdit->setFocus();
    // End drops a selection and moves the cursor behind the text, so the typed character is
    // appended: 春の海 becomes 春の海2.
    QTest::keyClick(dialog.titleEdit, Qt::Key_End);
    QTest::keyClicks(dialog.titleEdit, "2");
    QTest::keyClick(dialog.titleEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // Here the typed text replaces the old artist. Its trailing space must survive into MidiProp,
    // and the Escape that follows must not bring the old name back.
    dialog.artistEdit->selectAll();
    QTest::keyClicks(dialog.artistEdit, "Miyagi ");
    QTest::keyClick(dialog.artistEdit, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // The record opens with rating 1 and the clicks take it to 2, 0 and 2 again. The last click
    // wins, and no earlier face stays filled.
    QTest::mouseClick(dialog.ratingButton2, Qt::LeftButton);
    QTest::mouseClick(dialog.ratingButton0, Qt::LeftButton);
    QTest::mouseClick(dialog.ratingButton2, Qt::LeftButton);
    EXPECT_EQ(FilledButtons(dialog), (std::array<bool, 3>{false, false, true}));

    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    // The ID is still 0 after OK, and the file name is the one passed to ShowRecord.
    EXPECT_EQ(dialog.MidiProp, (TMidiProp{0, "春の海2", "Miyagi ", "haru.mid", 2}));
}

// On OK an empty title field leaves the title that ShowRecord preset, while an empty artist field
// is a valid value and comes back as an empty string.
TEST(ItemPropertiesDialog, EmptiedTitleIsKeptAndEmptiedArtistIsStored) {
    RecordPropertiesDialog dialog;
    dialog.ShowRecord(Record(0));
    ShowActive(dialog);
    dialog.titleEdit->clear();
    dialog.artistEdit->clear();
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    EXPECT_EQ(dialog.MidiProp.Title, "春の海");
    EXPECT_EQ(dialog.MidiProp.Artist, "");
    EXPECT_EQ(dialog.MidiProp.Rating, 0);
}

TEST(ItemPropertiesDialog, CancelAndTitleBarCloseEndWithCancel) {
    // Each pass builds a fresh dialog, so the second result cannot be left over from the first.
    for (bool byTitleBar : {false, true}) {
        RecordPropertiesDialog dialog;
        dialog.ShowRecord(Record(1));
        ShowActive(dialog);
        // A rating is changed first, so that the dialog is left with an edit pending and must
        // still end with cancel.
        QTest::mouseClick(dialog.ratingButton0, Qt::LeftButton);
        if (byTitleBar) {
            dialog.close();
        } else {
            QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        }
        EXPECT_FALSE(dialog.isVisible()) << byTitleBar;
        EXPECT_EQ(dialog.result(), TModalDialog::kModalCancel) << byTitleBar;
    }
}

// The real prompter opens the dialog modally for the record and hands back its value on OK only.
TEST(ItemPropertiesDialog, QtPrompterRunsTheOpeningProtocol) {
    QtPrompter prompter(nullptr, QStringLiteral("\u3000Velmo"));
    QString fileLine;
    // The handler has to be in place before EditItemProperties, which does not return until the
    // dialog has ended.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<RecordPropertiesDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        fileLine = dialog->fileLabel->text();
        QTest::mouseClick(dialog->ratingButton1, Qt::LeftButton);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    const std::optional<TMidiProp> edited = prompter.EditItemProperties(Record(0));
    EXPECT_EQ(fileLine, QStringLiteral("/haru.mid"));
    // The record went in with ID 7 and comes back with 0, so a caller has to supply the ID itself.
    // The artist, absent from MidiProp while the dialog is open, has been filled in by OK.
    EXPECT_EQ(edited, (TMidiProp{0, "春の海", "宮城道雄", "haru.mid", 1}));

    // Closing yields no value at all, which a caller can tell apart from an OK without changes.
    WhenModalOpens([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(prompter.EditItemProperties(Record(0)), std::nullopt);
}

} // namespace
} // namespace velmo
