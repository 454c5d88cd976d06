// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "modal_driver.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/dialogs/sort_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

// Drives a real SortDialog with simulated mouse and keyboard input and reads the outcome from
// result(), SortKey and Ascending. The parameterised cases name their clicks by Choice, because
// the buttons exist only once a dialog has been built; ButtonFor then turns each name into that
// dialog's own button. The remaining tests pin the layout, the focus order and the two ways to
// cancel. The last one goes through QtPrompter, which opens the dialog itself, so the input has to
// come from a callback arranged beforehand.
enum class Choice { Title, Rating, Artist, Ascending, Descending };

QRadioButton* ButtonFor(SortDialog& dialog, Choice choice) {
    switch (choice) {
    case Choice::Title:
        return dialog.titleKeyButton;
    case Choice::Rating:
        return dialog.ratingKeyButton;
    case Choice::Artist:
        return dialog.artistKeyButton;
    case Choice::Ascending:
        return dialog.ascendingButton;
    case Choice::Descending:
        return dialog.descendingButton;
    }
    // Reached only by a value outside the enumeration. With no default label above, a compiler can
    // warn when a new enumerator has no case.
    return nullptr;
}

struct SortCase {
    const char* name;
    // Clicked in this order; an empty list leaves the dialog as it opened.
    std::vector<Choice> clicks;
    // The SortKey expected after OK: 0 for rating, 1 for artist, 2 for title.
    std::int32_t key;
    bool ascending;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SortCase.
void PrintTo(const SortCase& c, std::ostream* out) {
    *out << c.name;
}

class SortChoices : public testing::TestWithParam<SortCase> {};

// The key buttons and the direction buttons are two separate groups: a click in one never
// changes the other.
TEST_P(SortChoices, OkGivesKeyAndDirection) {
    SortDialog dialog;
    ShowActive(dialog);
    for (Choice choice : GetParam().clicks) {
        QTest::mouseClick(ButtonFor(dialog, choice), Qt::LeftButton);
    }
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    EXPECT_EQ(dialog.SortKey, GetParam().key);
    EXPECT_EQ(dialog.Ascending, GetParam().ascending);
}

// ArtistDescending clicks the direction first and the key second: the result 1, false shows that
// the later key click leaves the direction alone. The case names become part of the test names, so
// they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SortChoices,
    testing::Values(
        SortCase{"Untouched", {}, 2, true}, SortCase{"Rating", {Choice::Rating}, 0, true},
        SortCase{"ArtistDescending", {Choice::Descending, Choice::Artist}, 1, false},
        SortCase{"DescendingThenAscending", {Choice::Descending, Choice::Ascending}, 2, true},
        SortCase{"RatingThenTitle", {Choice::Rating, Choice::Title}, 2, true}),
    [](const testing::TestParamInfo<SortCase>& param) { return param.param.name; });

TEST(SortDialog, IsLaidOutAsDesigned) {
    SortDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("並べ替え"));
    EXPECT_EQ(dialog.size(), QSize(352, 260));
    EXPECT_EQ(dialog.keyPanel->geometry(), QRect(8, 16, 161, 145));
    EXPECT_EQ(dialog.titleKeyButton->parentWidget(), dialog.keyPanel);
    // Geometry is relative to the parent: (16, 16) inside a panel at (8, 16) is (24, 32) in the
    // window.
    EXPECT_EQ(dialog.titleKeyButton->geometry(), QRect(16, 16, 97, 25));
    EXPECT_EQ(dialog.ratingKeyButton->geometry(), QRect(16, 56, 65, 33));
    EXPECT_EQ(dialog.artistKeyButton->geometry(), QRect(16, 104, 121, 25));
    // The direction buttons stand on the window, outside the key panel.
    EXPECT_FALSE(dialog.keyPanel->isAncestorOf(dialog.ascendingButton));
    EXPECT_EQ(PlaceIn(dialog, dialog.ascendingButton), QRect(208, 64, 81, 33));
    EXPECT_EQ(PlaceIn(dialog, dialog.descendingButton), QRect(208, 120, 81, 25));
    EXPECT_EQ(dialog.okButton->geometry(), QRect(64, 184, 105, 33));
    EXPECT_EQ(dialog.cancelButton->geometry(), QRect(200, 184, 105, 33));
    EXPECT_EQ(dialog.cancelButton->text(), QStringLiteral("Cancel"));
    const QLabel* caption = dialog.keyPanel->findChild<QLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toUtf8(), QByteArray("\xe3\x80\x80"));
    EXPECT_TRUE(dialog.titleKeyButton->isChecked());
    EXPECT_TRUE(dialog.ascendingButton->isChecked());
}

// Escape does nothing. Tab walks OK, Cancel, the chosen direction (降順 before 昇順) and
// the chosen key in the panel: a group is one tab stop, its checked button.
TEST(SortDialog, KeyboardAndMouse) {
    SortDialog dialog;
    ShowActive(dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.okButton);
    // Four steps give five widgets; OK at both ends shows that the chain closes.
    EXPECT_EQ(FocusChain(4),
              (std::vector<QWidget*>{dialog.okButton, dialog.cancelButton, dialog.ascendingButton,
                                     dialog.titleKeyButton, dialog.okButton}));
    QTest::mouseClick(dialog.descendingButton, Qt::LeftButton);
    QTest::mouseClick(dialog.artistKeyButton, Qt::LeftButton);
    // Starts the second chain at OK again, so that it differs from the first only by the checked
    // buttons.
    dialog.okButton->setFocus();
    EXPECT_EQ(FocusChain(4),
              (std::vector<QWidget*>{dialog.okButton, dialog.cancelButton, dialog.descendingButton,
                                     dialog.artistKeyButton, dialog.okButton}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // The arrow keys move the choice within the panel's group only.
    dialog.artistKeyButton->setFocus();
    // Up goes from artist to the button above it, rating, so the key expected at the end is 0 and
    // no longer 1.
    QTest::keyClick(dialog.artistKeyButton, Qt::Key_Up);
    EXPECT_TRUE(dialog.ratingKeyButton->isChecked());
    EXPECT_TRUE(dialog.descendingButton->isChecked());
    dialog.okButton->setFocus();
    // Space presses the focused button. The values read afterwards combine the arrow key's choice
    // with the earlier click on descending.
    QTest::keyClick(dialog.okButton, Qt::Key_Space);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    EXPECT_EQ(dialog.SortKey, 0);
    EXPECT_FALSE(dialog.Ascending);
}

TEST(SortDialog, CancelAndTitleBarCloseEndWithCancel) {
    // Each way of closing gets a fresh dialog, since a finished one would already carry a result.
    for (bool byTitleBar : {false, true}) {
        SortDialog dialog;
        ShowActive(dialog);
        QTest::mouseClick(dialog.descendingButton, Qt::LeftButton);
        if (byTitleBar) {
            dialog.close();
        } else {
            QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), TModalDialog::kModalCancel);
    }
}

TEST(SortDialog, QtPrompterAnswersOnlyOnOk) {
    QtPrompter prompter(nullptr, QStringLiteral("\u3000Velmo"));
    // Arranged before ChooseSortOrder, which returns only when it has an answer.
    WhenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<SortDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->artistKeyButton, Qt::LeftButton);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    // Key 1 is the artist just clicked; true is the ascending direction, left untouched.
    EXPECT_EQ(prompter.ChooseSortOrder(), (TSortChoice{1, true}));

    WhenModalOpens([](QWidget* modal) { modal->close(); });
    // A cancel is an empty optional, distinct from the untouched choice of 2, true.
    EXPECT_EQ(prompter.ChooseSortOrder(), std::nullopt);
}

} // namespace
} // namespace velmo
