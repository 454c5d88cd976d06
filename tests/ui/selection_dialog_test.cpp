// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "modal_driver.h"
#include "scripted_prompter.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/dialogs/selection_dialog.h"
#include "ui/pictures/colour_contrast.h"
#include "ui/pictures/pictures.h"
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

// Checks the dialog that picks records by rating, artist and title: its three rating toggles, its
// looks, its keyboard handling and what it hands back. Most tests build the dialog on a
// ScriptedPrompter, which records the messages it is asked to show, then click and type and read
// the public result fields. The last two go through QtPrompter instead, where the calls block, so
// a WhenModalOpens handler is set up first to work the dialog and end it.
const std::string kLastToggle = "すべてを解除することは出来ません。";

// Expected outcome of a series of clicks on a dialog whose three toggles all start pressed.
// refusals counts the messages, one for each click that tried to release the last pressed toggle.
struct ToggleCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only
    // characters that googletest accepts there.
    const char* name;
    std::vector<int> clicks; // ratings, in click order
    std::array<bool, 3> flags;
    int refusals;
};

void PrintTo(const ToggleCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectToggles : public testing::TestWithParam<ToggleCase> {};

// The toggles are independent of one another; only releasing the last pressed one is refused,
// with the message, and leaves it pressed.
TEST_P(SelectToggles, ClicksGiveFlagsAndRefuseReleasingTheLast) {
    // Declared before the dialog that is given it, so it is destroyed after the dialog.
    ScriptedPrompter messages;
    SelectionDialog dialog(messages);
    ShowActive(dialog);
    const std::array<TSpeedButton*, 3> toggles{dialog.ratingToggle0, dialog.ratingToggle1,
                                               dialog.ratingToggle2};
    for (int rating : GetParam().clicks) {
        // A refused click opens no real box here, so the loop runs on without a handler to close
        // one.
        QTest::mouseClick(toggles[rating], Qt::LeftButton);
    }
    EXPECT_EQ(messages.asked.size(), static_cast<size_t>(GetParam().refusals));
    for (const ScriptedPrompter::Question& question : messages.asked) {
        EXPECT_EQ(question.kind, ScriptedPrompter::Kind::Message);
        EXPECT_EQ(question.text, kLastToggle);
    }
    QTest::mouseClick(dialog.selectButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    EXPECT_EQ(dialog.RatingFlags, GetParam().flags);
}

// In LastPressedAfterRelease the pressed set goes from {0, 1, 2} to {1, 2}, {2}, {0, 2} and {0};
// the fifth click, on 0 again, is refused. The last toggle is thus whichever one is still pressed,
// not a fixed one. In ReleaseLastTwice both final clicks are refused, which gives two messages.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SelectToggles,
    testing::Values(ToggleCase{"Untouched", {}, {true, true, true}, 0},
                    ToggleCase{"ReleaseOne", {1}, {true, false, true}, 0},
                    ToggleCase{"ReleaseTwo", {2, 0}, {false, true, false}, 0},
                    ToggleCase{"ReleaseAllThree", {0, 1, 2}, {false, false, true}, 1},
                    ToggleCase{"ReleaseLastTwice", {2, 1, 0, 0}, {true, false, false}, 2},
                    ToggleCase{"ReleaseAndPressAgain", {0, 0, 1}, {true, false, true}, 0},
                    ToggleCase{
                        "LastPressedAfterRelease", {0, 1, 0, 2, 0}, {true, false, false}, 1}),
    [](const testing::TestParamInfo<ToggleCase>& param) { return param.param.name; });

TEST(SelectDialog, IsLaidOutAsDesignedWithTheFacesOnTheToggles) {
    ScriptedPrompter messages;
    SelectionDialog dialog(messages);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("選択"));
    EXPECT_EQ(dialog.size(), QSize(475, 260));
    // The toggles are 25 wide but 24 apart, so neighbours overlap by one pixel: the first covers
    // 146 to 170 and the second starts at 170.
    EXPECT_EQ(PlaceIn(dialog, dialog.ratingToggle0), QRect(146, 32, 25, 25));
    EXPECT_EQ(PlaceIn(dialog, dialog.ratingToggle1), QRect(170, 32, 25, 25));
    EXPECT_EQ(PlaceIn(dialog, dialog.ratingToggle2), QRect(194, 32, 25, 25));
    EXPECT_EQ(dialog.artistEdit->geometry(), QRect(152, 72, 209, 26));
    EXPECT_EQ(dialog.titleEdit->geometry(), QRect(152, 104, 209, 26));
    EXPECT_EQ(dialog.selectButton->geometry(), QRect(200, 184, 105, 33));
    EXPECT_EQ(dialog.cancelButton->geometry(), QRect(328, 184, 105, 33));
    EXPECT_EQ(dialog.ratingLabel->text(), QStringLiteral("評価"));
    EXPECT_EQ(dialog.artistLabel->text(), QStringLiteral("アーティスト"));
    EXPECT_EQ(dialog.titleLabel->pos(), QPoint(40, 112));
    const std::array<TSpeedButton*, 3> toggles{dialog.ratingToggle0, dialog.ratingToggle1,
                                               dialog.ratingToggle2};
    for (int rating = 0; rating < 3; ++rating) {
        EXPECT_TRUE(toggles[rating]->isCheckable());
        EXPECT_TRUE(toggles[rating]->isChecked());
        // Both pictures are rendered at the same scale, since images of different sizes would
        // never compare equal.
        EXPECT_EQ(Rendered(toggles[rating]->Glyph(), 2.0), Rendered(RatingFace(rating), 2.0));
    }
}

// A pressed toggle shows a sunken face in the palette's darker button colour; a released one
// the ordinary raised face.
TEST(SelectDialog, PressedTogglesLookPlainlyPressed) {
    ScriptedPrompter messages;
    SelectionDialog dialog(messages);
    QPalette palette = dialog.palette();
    // A colour set for this test alone: finding it on a toggle's face shows that the face is
    // painted from the Mid role and not from a fixed colour.
    palette.setColor(QPalette::Mid, QColor(0x30, 0x60, 0x90));
    dialog.setPalette(palette);
    ShowActive(dialog);
    auto face = [&](TSpeedButton* toggle) {
        // Inside the bevel, clear of the centred picture.
        return toggle->grab().toImage().pixelColor(4, toggle->height() / 2);
    };
    // Released in code rather than by a click. Toggle 0 stays pressed, so both looks can be
    // compared in one dialog.
    dialog.ratingToggle1->setChecked(false);
    EXPECT_EQ(face(dialog.ratingToggle0), QColor(0x30, 0x60, 0x90));
    EXPECT_NE(face(dialog.ratingToggle1), QColor(0x30, 0x60, 0x90));
    const QImage pressed = dialog.ratingToggle0->grab().toImage();
    // The bevel is sunken: dark along the top, light along the bottom.
    EXPECT_LT(pressed.pixelColor(pressed.width() / 2, 0).lightness(),
              pressed.pixelColor(pressed.width() / 2, pressed.height() - 1).lightness());
}

// In light and dark palettes alike a pressed toggle's face stands out from a released one's.
TEST(SelectDialog, PressedTogglesStandOutInLightAndDarkPalettes) {
    // From a light button colour down to a nearly black one. QPalette works out the other roles
    // from this single colour, so the pressed shade differs in each pass.
    for (const QColor& button : {QColor(0xef, 0xef, 0xef), QColor(0x54, 0x54, 0x57),
                                 QColor(0x35, 0x35, 0x35), QColor(0x1e, 0x1e, 0x1e)}) {
        ScriptedPrompter messages;
        SelectionDialog dialog(messages);
        dialog.setPalette(QPalette(button));
        ShowActive(dialog);
        dialog.ratingToggle1->setChecked(false);
        auto face = [&](TSpeedButton* toggle) {
            return toggle->grab().toImage().pixelColor(4, toggle->height() / 2);
        };
        // The button colour is added to the failure text because the four passes share this check.
        EXPECT_GE(ContrastRatio(face(dialog.ratingToggle0), face(dialog.ratingToggle1)), 2.0)
            << button.name().toStdString();
    }
}

// Enter and Escape in the fields do nothing, Tab walks 選択, キャンセル, artist, title and the
// three toggles, and the typed texts come back exactly as typed.
TEST(SelectDialog, KeyboardAndMouse) {
    ScriptedPrompter messages;
    SelectionDialog dialog(messages);
    ShowActive(dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.selectButton);
    // Seven Tabs lead through the other six widgets and back to 選択, so the two Tabs below start
    // from there and end in the artist edit.
    EXPECT_EQ(FocusChain(7),
              (std::vector<QWidget*>{dialog.selectButton, dialog.cancelButton, dialog.artistEdit,
                                     dialog.titleEdit, dialog.ratingToggle0, dialog.ratingToggle1,
                                     dialog.ratingToggle2, dialog.selectButton}));
    QTest::keyClick(dialog.selectButton, Qt::Key_Tab);
    QTest::keyClick(dialog.cancelButton, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.artistEdit);
    // The spaces at both ends must come back untrimmed in ArtistText.
    QTest::keyClicks(dialog.artistEdit, " Beat ");
    QTest::keyClick(dialog.artistEdit, Qt::Key_Tab);
    // QTest::keyClicks reduces its characters to Latin-1, so the kanji goes in through TypeText.
    TypeText(dialog.titleEdit, QStringLiteral("夜"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // The focus is still in the title edit, and none of the three keys may close the dialog or
        // change the text.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    QTest::mouseClick(dialog.ratingToggle0, Qt::LeftButton);
    QTest::mouseClick(dialog.selectButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    EXPECT_EQ(dialog.RatingFlags, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(dialog.ArtistText, " Beat ");
    EXPECT_EQ(dialog.TitleText, "夜");
}

TEST(SelectDialog, CancelAndTitleBarCloseEndWithCancel) {
    // Two ways out, each tried on a fresh dialog, must give the same result.
    for (bool byTitleBar : {false, true}) {
        ScriptedPrompter messages;
        SelectionDialog dialog(messages);
        ShowActive(dialog);
        if (byTitleBar) {
            dialog.close();
        } else {
            QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), TModalDialog::kModalCancel);
    }
}

TEST(SelectDialog, QtPrompterAnswersOnlyOnSelect) {
    QtPrompter prompter(nullptr, QStringLiteral("\u3000Velmo"));
    WhenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<SelectionDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The toggles start pressed, so this click releases rating 2 and leaves {true, true,
        // false}.
        QTest::mouseClick(dialog->ratingToggle2, Qt::LeftButton);
        dialog->titleEdit->setText(QStringLiteral("海"));
        QTest::mouseClick(dialog->selectButton, Qt::LeftButton);
    });
    // The untouched artist field comes back as an empty string, not as a missing value.
    EXPECT_EQ(prompter.SelectRecords(), (TSelection{{true, true, false}, "", "海"}));

    WhenModalOpens([](QWidget* modal) {
        QTest::mouseClick(static_cast<SelectionDialog*>(modal)->cancelButton, Qt::LeftButton);
    });
    // Cancelling gives no selection at all, although the dialog's fields hold valid defaults.
    EXPECT_EQ(prompter.SelectRecords(), std::nullopt);
}

// The box that refuses to release the last toggle opens over the dialog, not over the window
// the dialog belongs to.
TEST(SelectDialog, ItsMessageBoxIsCentredOnTheDialog) {
    QWidget window;
    window.setGeometry(20, 40, 300, 200);
    window.show();
    // Frame positions are compared below, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtPrompter prompter(&window, QStringLiteral("\u3000Velmo"));
    // Taken while the box is open and afterwards only compared as an address. It must not be
    // dereferenced after SelectRecords, as the dialog's life ends with that call.
    QWidget* boxOwner = nullptr;
    QPoint boxCentre;
    QPoint dialogCentre;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<SelectionDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialogCentre = dialog->frameGeometry().center();
        // Set up inside the outer handler and before the clicks: the third click opens the box,
        // and the click returns only after this inner handler has closed it.
        WhenModalOpens([&](QWidget* box) {
            boxOwner = box->parentWidget();
            boxCentre = box->frameGeometry().center();
            box->close();
        });
        // The first two clicks release toggles 0 and 1. The third would release the last one, so
        // it is refused and brings up the box.
        for (TSpeedButton* toggle :
             {dialog->ratingToggle0, dialog->ratingToggle1, dialog->ratingToggle2}) {
            QTest::mouseClick(toggle, Qt::LeftButton);
        }
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(prompter.SelectRecords(), std::nullopt);
    EXPECT_NE(boxOwner, nullptr);
    EXPECT_NE(boxOwner, &window);
    // Horizontal and vertical offsets are added together, so a rounding difference of one pixel in
    // each direction still passes.
    EXPECT_LE((boxCentre - dialogCentre).manhattanLength(), 2)
        << boxCentre.x() << "," << boxCentre.y() << " vs " << dialogCentre.x() << ","
        << dialogCentre.y();
    // The window's own centre must lie well away from the box; otherwise a box centred on the
    // window could pass the check above as well.
    EXPECT_GT((boxCentre - window.frameGeometry().center()).manhattanLength(), 50);
}

} // namespace
} // namespace velmo
