// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_controls.h"
#include "dialog_test_support.h"
#include "modal_driver.h"
#include "scripted_prompter.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/record_properties_dialog.h"
#include "ui/dialogs/selection_dialog.h"
#include "ui/dialogs/sort_dialog.h"
#include "ui/dialogs/text_input_box.h"
#include "ui/window/speed_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace velmo {
namespace {

using ::testing::IsEmpty;

// One of the three dialogs and the button under test.
struct DialogCase {
    const char* name;
    // Each case builds its own dialog here. All three makers take a Prompter so that they fit one
    // signature, though just the selection dialog's maker passes it on.
    std::function<std::unique_ptr<TModalDialog>(Prompter&)> make;
    // Which push button is focused before Return: 0 the first (OK, 選択), 1 the second.
    int button;
    int result;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the case instead of its name.
void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

// Orders the push buttons by their left edge, so index 0 is the leftmost whatever order they were
// created in. Edges are relative to the parent, so the order holds for buttons that share one. An
// index past the end gives a null pointer, which the caller has to check.
QPushButton* PushButton(TModalDialog& dialog, int index) {
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    return buttons.value(index);
}

class DialogKeys : public testing::TestWithParam<DialogCase> {};

// A screen reader names every control, Tab reaches every button, and Return presses the focused
// one, which ends the dialog as a click would.
TEST_P(DialogKeys, ControlsAreNamedAndReturnPressesTheFocusedButton) {
    // Declared before the dialog so that it is destroyed after it: the selection dialog is handed
    // a reference to it.
    ScriptedPrompter messages;
    std::unique_ptr<TModalDialog> dialog = GetParam().make(messages);
    // The dialog has to be shown before the two checks. Qt counts a child widget as hidden until
    // its parent is first shown, and both checks skip hidden widgets, so on an unshown dialog they
    // would pass without looking at one control.
    ShowActive(*dialog);
    EXPECT_THAT(UnnamedControls(*dialog), IsEmpty());
    EXPECT_THAT(ButtonsWithoutTabFocus(*dialog), IsEmpty());
    QPushButton* button = PushButton(*dialog, GetParam().button);
    ASSERT_NE(button, nullptr);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    // The cases for the second button tell a press of the focused button from a press of the
    // default one: if Return went to OK regardless of focus, they would end with kModalOk.
    EXPECT_EQ(dialog->result(), GetParam().result);
}

std::unique_ptr<TModalDialog> Properties(Prompter&) {
    auto dialog = std::make_unique<RecordPropertiesDialog>();
    dialog->ShowRecord({7, "春の海", "宮城道雄", "haru.mid", 1});
    return dialog;
}
std::unique_ptr<TModalDialog> Selection(Prompter& messages) {
    return std::make_unique<SelectionDialog>(messages);
}
std::unique_ptr<TModalDialog> Sort(Prompter&) {
    return std::make_unique<SortDialog>();
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogKeys,
    testing::Values(DialogCase{"PropertiesOk", Properties, 0, TModalDialog::kModalOk},
                    DialogCase{"PropertiesCancel", Properties, 1, TModalDialog::kModalCancel},
                    DialogCase{"SelectionSelect", Selection, 0, TModalDialog::kModalOk},
                    DialogCase{"SelectionCancel", Selection, 1, TModalDialog::kModalCancel},
                    DialogCase{"SortOk", Sort, 0, TModalDialog::kModalOk},
                    DialogCase{"SortCancel", Sort, 1, TModalDialog::kModalCancel}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(DialogNames, FieldsByTheirLabelsAndFacesByWhatTheyMean) {
    RecordPropertiesDialog properties;
    EXPECT_EQ(AccessibleName(properties.titleEdit), QStringLiteral("タイトル"));
    EXPECT_EQ(AccessibleName(properties.artistEdit), QStringLiteral("アーティスト"));
    EXPECT_EQ(AccessibleName(properties.ratingButton0), QStringLiteral("良い"));
    EXPECT_EQ(AccessibleName(properties.ratingButton1), QStringLiteral("普通"));
    EXPECT_EQ(AccessibleName(properties.ratingButton2), QStringLiteral("悪い"));
    ScriptedPrompter messages;
    SelectionDialog selection(messages);
    EXPECT_EQ(AccessibleName(selection.artistEdit), QStringLiteral("アーティスト"));
    EXPECT_EQ(AccessibleName(selection.titleEdit), QStringLiteral("タイトル"));
    EXPECT_EQ(AccessibleName(selection.ratingToggle2), QStringLiteral("悪い"));
}

// The faces are reached with Tab; Space and Return choose the focused one, the arrow keys its
// neighbour (stopping at the ends), and a screen reader hears them as radio buttons, the chosen
// one checked.
TEST(PropertiesFaces, ChosenFromTheKeyboard) {
    RecordPropertiesDialog dialog;
    dialog.ShowRecord({7, "春の海", "宮城道雄", "haru.mid", 1});
    ShowActive(dialog);
    // Starting from the field before the faces tests the tab order too. Tab lands on face 0
    // although face 1 is the chosen one, and the check of chosen() below shows that taking the
    // focus leaves the choice alone.
    dialog.artistEdit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.artistEdit, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.ratingButton0);
    // Reads the choice through the accessibility interface rather than from the buttons, so it
    // tests what a screen reader is told. The values are in rating order: rating 1 gives false,
    // true, false.
    const auto chosen = [&dialog] {
        std::vector<bool> described;
        for (TSpeedButton* face :
             {dialog.ratingButton0, dialog.ratingButton1, dialog.ratingButton2}) {
            QAccessibleInterface* exposed = QAccessible::queryAccessibleInterface(face);
            EXPECT_EQ(exposed->role(), QAccessible::RadioButton);
            described.push_back(exposed->state().checked);
        }
        return described;
    };
    EXPECT_EQ(chosen(), (std::vector<bool>{false, true, false}));

    struct Step {
        Qt::Key key;
        TSpeedButton* focused;
        int rating;
    };
    // Each step starts from the focus and rating the one before it left. From face 0, Space
    // chooses 0 and Left stays there; Right and Down go to 1 and 2, a further Right stays at 2,
    // and Up goes back to 1.
    const Step steps[] = {
        {Qt::Key_Space, dialog.ratingButton0, 0}, {Qt::Key_Left, dialog.ratingButton0, 0},
        {Qt::Key_Right, dialog.ratingButton1, 1}, {Qt::Key_Down, dialog.ratingButton2, 2},
        {Qt::Key_Right, dialog.ratingButton2, 2}, {Qt::Key_Up, dialog.ratingButton1, 1},
    };
    for (const Step& step : steps) {
        // The focused widget is looked up anew for each key, since an arrow key moves the focus
        // along with the choice.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), step.focused) << step.key;
        EXPECT_EQ(dialog.MidiProp.Rating, step.rating) << step.key;
    }
    // The last step left rating 1, so focusing face 2 first makes the change by Return visible.
    dialog.ratingButton2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.ratingButton2, Qt::Key_Return);
    EXPECT_EQ(dialog.MidiProp.Rating, 2);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    // Return was used up by the face and did not go on to a button that ends the dialog.
    EXPECT_TRUE(dialog.isVisible());
}

TEST(SelectionToggles, SpaceAndReturnToggleTheFocusedOne) {
    ScriptedPrompter messages;
    SelectionDialog dialog(messages);
    ShowActive(dialog);
    // The toggle starts checked, so Space clears it and Return sets it again; each key has to work
    // for both checks to hold.
    dialog.ratingToggle1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.ratingToggle1, Qt::Key_Space);
    EXPECT_FALSE(dialog.ratingToggle1->isChecked());
    QTest::keyClick(dialog.ratingToggle1, Qt::Key_Return);
    EXPECT_TRUE(dialog.ratingToggle1->isChecked());
    EXPECT_TRUE(dialog.isVisible());
}

// The boxes: Return presses the focused button, and from the input box's edit it is OK.
TEST(BoxKeys, ReturnPressesTheFocusedButton) {
    // The steps are registered before the box is opened, because the call that opens it returns
    // just once the box is closed.
    WhenModalOpens([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        ActivateModal(box);
        EXPECT_THAT(UnnamedControls(*box), IsEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // One Tab from the initial focus has to reach the button that Escape stands for. Return on
        // it answers no, hence the false expected below.
        ASSERT_EQ(QApplication::focusWidget(), box->escapeButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_FALSE(ShowConfirmYesNo(nullptr, QStringLiteral("春の海\r\n削除してよろしいですか?")));

    for (bool onCancel : {true, false}) {
        WhenModalOpens([onCancel](QWidget* modal) {
            auto* box = qobject_cast<TextInputBox*>(modal);
            ASSERT_NE(box, nullptr);
            ActivateModal(box);
            EXPECT_THAT(UnnamedControls(*box), IsEmpty());
            EXPECT_THAT(ButtonsWithoutTabFocus(*box), IsEmpty());
            // Typed in both rounds, so the cancelled one also shows that text already entered is
            // dropped.
            QTest::keyClicks(box->Edit, "x");
            if (onCancel) {
                QTest::keyClick(box->Edit, Qt::Key_Tab);
                // Sent to the edit again, yet it moves on from where the first Tab left the focus:
                // Qt steps from the window's focused widget, not from the one that received the
                // key.
                QTest::keyClick(box->Edit, Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), box->CancelButton);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        const std::optional<QString> text =
            InputQuery(nullptr, QStringLiteral("New"), QStringLiteral("アルバムタイトル"), {});
        // The second arm is spelled out as an optional because nullopt and a plain QString have no
        // common type for the conditional.
        EXPECT_EQ(text, onCancel ? std::nullopt : std::optional<QString>(QStringLiteral("x")))
            << onCancel;
    }
}

} // namespace
} // namespace velmo
