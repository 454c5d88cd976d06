#include "dialog_test_support.h"
#include "modal_driver.h"
#include "scripted_prompter.h"
#include "ui/qt_prompter.h"
#include "ui/record_properties_dialog.h"
#include "ui/speed_button.h"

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
std::array<bool, 3> FilledButtons(TItemPF& dialog) {
    const std::array<TSpeedButton*, 3> buttons{dialog.SpeedButton1, dialog.SpeedButton2,
                                               dialog.SpeedButton3};
    std::array<bool, 3> filled{};
    for (int rating = 0; rating < 3; ++rating) {
        const QImage shown = Rendered(buttons[rating]->Glyph(), 4.0);
        EXPECT_NE(qAlpha(shown.pixel(28, 2)), 0) << "no outline on button " << rating;
        filled[rating] = qAlpha(shown.pixel(28, 10)) == 255;
    }
    return filled;
}

TMidiProp Record(std::int32_t rating) {
    return {7, "春の海", "宮城道雄", "haru.mid", rating};
}

struct OpeningCase {
    std::int32_t rating;
    std::array<bool, 3> filled;
};

void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << "rating " << c.rating;
}

class ItemPropertiesOpening : public testing::TestWithParam<OpeningCase> {};

TEST_P(ItemPropertiesOpening, MarksOnlyTheRecordsRatingAndPresetsTheValue) {
    TItemPF dialog;
    dialog.ShowRecord(Record(GetParam().rating));
    EXPECT_EQ(FilledButtons(dialog), GetParam().filled);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("春の海"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("宮城道雄"));
    EXPECT_EQ(dialog.Label4->text(), QStringLiteral("/haru.mid"));
    // The artist and the ID are left for OK and for the caller.
    EXPECT_EQ(dialog.MidiProp, (TMidiProp{0, "春の海", "", "haru.mid", GetParam().rating}));
}

INSTANTIATE_TEST_SUITE_P(Ratings, ItemPropertiesOpening,
                         testing::Values(OpeningCase{0, {true, false, false}},
                                         OpeningCase{1, {false, true, false}},
                                         OpeningCase{2, {false, false, true}},
                                         OpeningCase{5, {false, false, false}},
                                         OpeningCase{-1, {false, false, false}}));

// The file name line is as wide as the whole name: a name that looks like markup is not
// turned into formatting.
TEST(ItemPropertiesDialog, AFileNameThatLooksLikeMarkupIsShownWhole) {
    TItemPF dialog;
    dialog.ShowRecord({7, "曲", "", "<b>bold</b><br>.mid", 1});
    EXPECT_EQ(dialog.Label4->text(), QStringLiteral("/<b>bold</b><br>.mid"));
    EXPECT_GE(dialog.Label4->width(),
              dialog.Label4->fontMetrics().horizontalAdvance(dialog.Label4->text()));
}

TEST(ItemPropertiesDialog, IsLaidOutAsDesigned) {
    TItemPF dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("データのプロパティ"));
    EXPECT_EQ(dialog.size(), QSize(337, 298));
    EXPECT_EQ(dialog.font().pixelSize(), 18);
    EXPECT_EQ(dialog.Edit1->geometry(), QRect(120, 24, 161, 26));
    EXPECT_EQ(dialog.Edit2->geometry(), QRect(120, 56, 161, 26));
    EXPECT_EQ(dialog.SpeedButton1->geometry(), QRect(128, 88, 27, 27));
    EXPECT_EQ(dialog.SpeedButton2->geometry(), QRect(160, 88, 27, 27));
    EXPECT_EQ(dialog.SpeedButton3->geometry(), QRect(192, 88, 27, 27));
    EXPECT_EQ(dialog.Button1->geometry(), QRect(56, 216, 105, 33));
    EXPECT_EQ(dialog.Button2->geometry(), QRect(168, 216, 129, 33));
    EXPECT_EQ(dialog.Label2->pos(), QPoint(40, 24));
    EXPECT_EQ(dialog.Label3->pos(), QPoint(16, 56));
    EXPECT_EQ(dialog.Label1->pos(), QPoint(64, 88));
    EXPECT_EQ(dialog.Label4->pos(), QPoint(48, 144));
    EXPECT_EQ(dialog.Button2->text(), QStringLiteral("キャンセル"));
    for (TSpeedButton* button : {dialog.SpeedButton1, dialog.SpeedButton2, dialog.SpeedButton3}) {
        EXPECT_FALSE(button->isCheckable());
    }
    // A fresh dialog shows the three plain faces.
    EXPECT_EQ(FilledButtons(dialog), (std::array<bool, 3>{false, false, false}));
}

// Drives the dialog as a user would: Enter and Escape do nothing, Tab walks OK, キャンセル, the
// title and the artist, typing and the rating buttons change what OK hands back.
TEST(ItemPropertiesDialog, KeyboardAndMouse) {
    TItemPF dialog;
    dialog.ShowRecord(Record(1));
    ShowActive(dialog);

    EXPECT_EQ(QApplication::focusWidget(), dialog.Button1);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
    EXPECT_EQ(FocusChain(4), (std::vector<QWidget*>{dialog.Button1, dialog.Button2, dialog.Edit1,
                                                    dialog.Edit2, dialog.Button1}));

    dialog.Edit1->setFocus();
    QTest::keyClick(dialog.Edit1, Qt::Key_End);
    QTest::keyClicks(dialog.Edit1, "2");
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    dialog.Edit2->selectAll();
    QTest::keyClicks(dialog.Edit2, "Miyagi ");
    QTest::keyClick(dialog.Edit2, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    QTest::mouseClick(dialog.SpeedButton3, Qt::LeftButton);
    QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(dialog.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(FilledButtons(dialog), (std::array<bool, 3>{false, false, true}));

    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    EXPECT_EQ(dialog.MidiProp, (TMidiProp{0, "春の海2", "Miyagi ", "haru.mid", 2}));
}

TEST(ItemPropertiesDialog, EmptiedTitleIsKeptAndEmptiedArtistIsStored) {
    TItemPF dialog;
    dialog.ShowRecord(Record(0));
    ShowActive(dialog);
    dialog.Edit1->clear();
    dialog.Edit2->clear();
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), TModalDialog::kModalOk);
    EXPECT_EQ(dialog.MidiProp.Title, "春の海");
    EXPECT_EQ(dialog.MidiProp.Artist, "");
    EXPECT_EQ(dialog.MidiProp.Rating, 0);
}

TEST(ItemPropertiesDialog, CancelAndTitleBarCloseEndWithCancel) {
    for (bool byTitleBar : {false, true}) {
        TItemPF dialog;
        dialog.ShowRecord(Record(1));
        ShowActive(dialog);
        QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton);
        if (byTitleBar) {
            dialog.close();
        } else {
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        }
        EXPECT_FALSE(dialog.isVisible()) << byTitleBar;
        EXPECT_EQ(dialog.result(), TModalDialog::kModalCancel) << byTitleBar;
    }
}

// The real prompter opens the dialog modally for the record and hands back its value on OK only.
TEST(ItemPropertiesDialog, QtPrompterRunsTheOpeningProtocol) {
    QtPrompter prompter(nullptr, QStringLiteral("\u3000Velmo"));
    QString fileLine;
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<TItemPF*>(modal);
        ASSERT_NE(dialog, nullptr);
        fileLine = dialog->Label4->text();
        QTest::mouseClick(dialog->SpeedButton2, Qt::LeftButton);
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    const std::optional<TMidiProp> edited = prompter.EditItemProperties(Record(0));
    EXPECT_EQ(fileLine, QStringLiteral("/haru.mid"));
    EXPECT_EQ(edited, (TMidiProp{0, "春の海", "宮城道雄", "haru.mid", 1}));

    WhenModalOpens([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(prompter.EditItemProperties(Record(0)), std::nullopt);
}

} // namespace
} // namespace velmo
