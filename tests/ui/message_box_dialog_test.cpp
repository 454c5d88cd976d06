// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "modal_driver.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/dialogs/text_input_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

// Opens the real message boxes and text input box and checks what they show and what they answer.
// The calls under test block until their box closes, so each test first schedules a callback with
// WhenModalOpens and only then makes the call. The callback runs inside the box's own event loop,
// copies what it sees into locals or checks it on the spot, and must end the box with a key, a
// click or a close. The expectations after the call read those locals.
const QString kTitle = QStringLiteral("\u3000Velmo");

// The texts keep the ampersand that marks the shortcut letter, so comparisons need "はい(&Y)", not
// the form seen on screen.
QStringList ButtonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) {
        texts << button->text();
    }
    return texts;
}

enum class Answer { Enter, Escape, ClickYes, ClickNo, Close };

// The name ends up in the test's name, and expected is the value ShowConfirmYesNo must return for
// that answer.
struct ConfirmCase {
    const char* name;
    Answer answer;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfirmCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ConfirmCase& c, std::ostream* out) {
    *out << c.name;
}

class ConfirmBox : public testing::TestWithParam<ConfirmCase> {};

// The locals start with values the finished box must not have: no caption, no buttons, no icon. If
// the callback never ran, the checks at the end would fail instead of passing on leftovers.
TEST_P(ConfirmBox, YesOnlyWhenTheUserChoseIt) {
    QString caption;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        buttons = ButtonTexts(box);
        icon = box->icon();
        // Looks a button up by its full text, shortcut marker included, and gives null when none
        // matches.
        const auto button = [box](const char* text) {
            for (QAbstractButton* candidate : box->buttons()) {
                if (candidate->text() == QString::fromUtf8(text)) {
                    return candidate;
                }
            }
            // The cast gives both returns the same type; a bare nullptr would break the lambda's
            // return type deduction.
            return static_cast<QAbstractButton*>(nullptr);
        };
        switch (GetParam().answer) {
        case Answer::Enter:
            // The key goes to the box and not to a button, so a true answer here means that Yes is
            // the default button.
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::ClickYes:
            QTest::mouseClick(button("はい(&Y)"), Qt::LeftButton);
            break;
        case Answer::ClickNo:
            QTest::mouseClick(button("いいえ(&N)"), Qt::LeftButton);
            break;
        case Answer::Close:
            // QMessageBox ignores a close request when it has no escape button. This case and the
            // Escape one therefore need the box to have one, and the expected false shows that it
            // is not Yes.
            box->close();
            break;
        }
    });
    EXPECT_EQ(ShowConfirmYesNo(nullptr, QStringLiteral("春の海\r\n削除してよろしいですか?")),
              GetParam().expected);
    EXPECT_EQ(caption, QStringLiteral("確認"));
    EXPECT_EQ(icon, QMessageBox::Question);
    // The platform's style decides the order of the buttons, so only the set is checked: a count
    // of two plus one check for each text.
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons.contains(QStringLiteral("はい(&Y)")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("いいえ(&N)")));
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmBox,
                         testing::Values(ConfirmCase{"EnterIsYes", Answer::Enter, true},
                                         ConfirmCase{"EscapeIsNo", Answer::Escape, false},
                                         ConfirmCase{"ClickYes", Answer::ClickYes, true},
                                         ConfirmCase{"ClickNo", Answer::ClickNo, false},
                                         ConfirmCase{"CloseIsNo", Answer::Close, false}),
                         [](const testing::TestParamInfo<ConfirmCase>& param) {
                             // The result is a test name such as
                             // Answers/ConfirmBox.YesOnlyWhenTheUserChoseIt/EnterIsYes, so names
                             // must be unique in the list and hold only letters, digits and
                             // underscores.
                             return param.param.name;
                         });

// The question and error icons are drawn afresh at each pixel ratio, not blown up from a small
// bitmap, so they stay sharp on a high-resolution screen.
TEST(BoxIcons, AreDrawnAtThePixelRatioOfTheScreen) {
    QtPrompter prompter(nullptr, kTitle);
    // Pairs each standard icon with a call that opens a box using it. The calls are wrapped in
    // std::function because two lambdas have different types and the list needs one element type.
    for (const auto& [standard, ask] :
         {std::pair{QStyle::SP_MessageBoxQuestion,
                    std::function<void()>([&] { prompter.ConfirmYesNo("消しますか？"); })},
          std::pair{QStyle::SP_MessageBoxCritical, std::function<void()>([&] {
                        prompter.ShowError("ディスクがいっぱいです");
                    })}}) {
        QImage plain;
        QImage doubled;
        // The binding is copied into the lambda by name because C++ before C++20 does not let a
        // lambda capture a structured binding directly.
        WhenModalOpens([&, standard = standard](QWidget* box) {
            const QIcon icon = box->style()->standardIcon(standard, nullptr, box);
            const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
            // Both pixmaps cover the same logical size; with a metric of 32 the first has 32 by 32
            // pixels and the second 64 by 64.
            plain = icon.pixmap(QSize(size, size), 1.0).toImage();
            doubled = icon.pixmap(QSize(size, size), 2.0).toImage();
            box->close();
        });
        ask();
        // Two null images would pass the size check below, as zero doubled is zero, so this has to
        // stop the test first.
        ASSERT_FALSE(plain.isNull()) << standard;
        EXPECT_EQ(doubled.size(), plain.size() * 2) << standard;
        // Compares with a plain enlargement here and a smoothed one below, since an icon could be
        // blown up either way.
        EXPECT_NE(doubled, plain.scaled(plain.size() * 2)) << standard;
        EXPECT_NE(doubled,
                  plain.scaled(plain.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
            << standard;
    }
}

struct OkBoxCase {
    const char* name;
    bool error;
};

void PrintTo(const OkBoxCase& c, std::ostream* out) {
    *out << c.name;
}

class OkBox : public testing::TestWithParam<OkBoxCase> {};

// Both kinds must look the same but for the icon, so one body serves them and the error flag picks
// the call.
TEST_P(OkBox, ShowsTheTextUnderTheApplicationTitleWithOneOk) {
    QtPrompter prompter(nullptr, kTitle);
    QString caption;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = ButtonTexts(box);
        icon = box->icon();
        // Escape works although there is no cancel button: QMessageBox takes its only button as
        // the escape button.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    if (GetParam().error) {
        prompter.ShowError("ディスクがいっぱいです");
    } else {
        prompter.ShowMessage("ディスクがいっぱいです");
    }
    EXPECT_EQ(caption, kTitle);
    EXPECT_EQ(text, QStringLiteral("ディスクがいっぱいです"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
    // For the plain kind the expected icon is also the starting value, so it is the caption and
    // text checks that show the callback ran.
    EXPECT_EQ(icon, GetParam().error ? QMessageBox::Critical : QMessageBox::NoIcon);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OkBox,
                         testing::Values(OkBoxCase{"Plain", false}, OkBoxCase{"Error", true}),
                         [](const testing::TestParamInfo<OkBoxCase>& param) {
                             return param.param.name;
                         });

// Titles and file names go into the boxes as written; one that looks like markup must not turn
// into formatting and lose its text or its line break.
enum class BoxKind { Confirm, Plain, Error };

struct MarkupCase {
    const char* name;
    BoxKind kind;
};

void PrintTo(const MarkupCase& c, std::ostream* out) {
    *out << c.name;
}

class MarkupInABox : public testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupInABox, IsShownAsWritten) {
    // As rich text this would lose its tags, turn the entity into a bare ampersand and fold the
    // line break into a space.
    const QString message =
        QStringLiteral("<b>Intro</b> &amp; <i>1</i>.mid\r\n削除してよろしいですか?");
    QtPrompter prompter(nullptr, kTitle);
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    WhenModalOpens([&](QWidget* modal) {
        // This is the object name Qt itself gives the text label of a QMessageBox. Reading the
        // label checks what is really displayed.
        auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        format = label->textFormat();
        shown = label->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    switch (GetParam().kind) {
    case BoxKind::Confirm:
        prompter.ConfirmYesNo(message.toStdString());
        break;
    case BoxKind::Plain:
        prompter.ShowMessage(message.toStdString());
        break;
    case BoxKind::Error:
        prompter.ShowError(message.toStdString());
        break;
    }
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, message);
}

INSTANTIATE_TEST_SUITE_P(Boxes, MarkupInABox,
                         testing::Values(MarkupCase{"Confirm", BoxKind::Confirm},
                                         MarkupCase{"Plain", BoxKind::Plain},
                                         MarkupCase{"Error", BoxKind::Error}),
                         [](const testing::TestParamInfo<MarkupCase>& param) {
                             return param.param.name;
                         });

// Typing replaces the selected initial text, the edit stops at 255 characters, Enter is OK.
TEST(InputBox, TypingReplacesTheInitialTextAndEnterAnswersOk) {
    QString caption;
    QString prompt;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<TextInputBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        prompt = box->Prompt->text();
        EXPECT_EQ(box->CancelButton->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        EXPECT_EQ(box->OkButton->text(), QStringLiteral("OK"));
        EXPECT_TRUE(box->OkButton->isDefault());
        EXPECT_EQ(box->Edit->selectedText(), QStringLiteral("古いタイトル"));
        // The first character replaces the six selected ones and the edit refuses those beyond its
        // limit. Had the old title stayed, the answer would begin with it.
        TypeText(box->Edit, QString(300, QChar(u'あ')));
        QTest::keyClick(box->Edit, Qt::Key_Return);
    });
    const std::optional<QString> text =
        InputQuery(nullptr, QStringLiteral("変更"), QStringLiteral("アルバムタイトル"),
                   QStringLiteral("古いタイトル"));
    EXPECT_EQ(caption, QStringLiteral("変更"));
    EXPECT_EQ(prompt, QStringLiteral("アルバムタイトル"));
    EXPECT_EQ(text, QString(TextInputBox::kMaxLength, QChar(u'あ')));
}

TEST(InputBox, EscapeAndCancelAnswerNothing) {
    for (bool escape : {true, false}) {
        WhenModalOpens([escape](QWidget* modal) {
            auto* box = static_cast<TextInputBox*>(modal);
            // With "x" in the edit, a box that wrongly accepted would answer "x" and not nullopt.
            QTest::keyClicks(box->Edit, "x");
            if (escape) {
                QTest::keyClick(box->Edit, Qt::Key_Escape);
            } else {
                QTest::mouseClick(box->CancelButton, Qt::LeftButton);
            }
        });
        EXPECT_EQ(
            InputQuery(nullptr, QStringLiteral("New"), QStringLiteral("アルバムタイトル"), {}),
            std::nullopt)
            << escape;
    }
}

TEST(InputBox, OkWithAnEmptyEditAnswersAnEmptyText) {
    QtPrompter prompter(nullptr, kTitle);
    WhenModalOpens([](QWidget* modal) {
        auto* box = static_cast<TextInputBox*>(modal);
        // The edit starts with "夏", so an empty answer can be neither the initial text nor a
        // cancel, which would be nullopt.
        box->Edit->clear();
        QTest::mouseClick(box->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(prompter.InputQuery("変更", "アルバムタイトル", "夏"),
              std::optional<std::string>(""));
}

} // namespace
} // namespace velmo
