// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_controls.h"
#include "dialog_test_support.h"
#include "modal_driver.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_widget.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>
#include <gmock/gmock.h>
#include <ostream>

namespace velmo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Kind = ScriptedPrompter::Kind;

// Two records, the second rated 0, and one album holding the first; the window shown and active,
// so that its keys reach it.
class Access : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月", "???", 0}},
                     {{"日本の歌", {1}, true}});
        Start();
        ShowActive();
    }
};

TEST_F(Access, EveryControlIsNamedAndEveryButtonTakesTabFocus) {
    EXPECT_THAT(UnnamedControls(*window_), IsEmpty());
    EXPECT_THAT(ButtonsWithoutTabFocus(*window_), IsEmpty());
    EXPECT_EQ(AccessibleName(window_->Controls().albumTree), QStringLiteral("アルバムリスト"));
    EXPECT_EQ(AccessibleName(window_->Controls().recordList), QStringLiteral("アイコンボックス"));
    EXPECT_EQ(AccessibleName(window_->Controls().addMidiFilesButton),
              QStringLiteral("MIDIファイルの追加"));
    EXPECT_EQ(AccessibleName(window_->Controls().previousButton), QStringLiteral("前の曲"));
    EXPECT_EQ(AccessibleName(window_->Controls().nextButton), QStringLiteral("次の曲"));
    EXPECT_EQ(AccessibleName(window_->Controls().moveUpButton), QStringLiteral("上へ移動"));
    EXPECT_EQ(AccessibleName(window_->Controls().moveDownButton), QStringLiteral("下へ移動"));
    // Buttons of the same hint are told apart by their side.
    EXPECT_NE(window_->Controls().albumPlayButton->accessibleDescription(),
              window_->Controls().recordPlayButton->accessibleDescription());
}

// A record's rating is read with its entry, in the list and in the album; the hidden header of
// the tree has no name of its own.
TEST_F(Access, RatingsAreReadWithTheEntries) {
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(window_->Controls().recordList);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    const auto described = [list](int row) {
        QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
        return cell == nullptr ? QString() : cell->text(QAccessible::Description);
    };
    EXPECT_EQ(described(0), QStringLiteral("評価：普通"));
    EXPECT_EQ(described(1), QStringLiteral("評価：良い"));
    const QModelIndex entry = window_->AlbumNodes().index(0, 0, window_->AlbumNodes().index(0, 0));
    EXPECT_EQ(entry.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("評価：普通"));
    EXPECT_FALSE(window_->AlbumNodes().headerData(0, Qt::Horizontal).isValid());
}

// Tab walks the tool bar, the album tree, the record list and the play bar, each left to right.
TEST_F(Access, TabFollowsTheReadingOrder) {
    window_->Controls().newAlbumButton->setFocus(Qt::TabFocusReason);
    const std::vector<QWidget*> expected{
        window_->Controls().newAlbumButton,
        window_->Controls().showAllAlbumsButton,
        window_->Controls().albumPropertiesButton,
        window_->Controls().albumDeleteButton,
        window_->Controls().expandAllButton,
        window_->Controls().collapseAllButton,
        window_->Controls().addMidiFilesButton,
        window_->Controls().selectRecordsButton,
        window_->Controls().showAllRecordsButton,
        window_->Controls().recordPropertiesButton,
        window_->Controls().recordDeleteButton,
        window_->Controls().albumsHoldingRecordButton,
        window_->Controls().sortRecordsButton,
        window_->Controls().albumTree,
        window_->Controls().recordList,
        window_->Controls().albumPlayButton,
        window_->Controls().albumPauseButton,
        window_->Controls().albumStopButton,
        window_->Controls().previousButton,
        window_->Controls().nextButton,
        window_->Controls().moveUpButton,
        window_->Controls().moveDownButton,
        window_->Controls().recordPlayButton,
        window_->Controls().recordPauseButton,
        window_->Controls().recordStopButton,
        window_->Controls().volumeButton,
        window_->Controls().helpButton,
        window_->Controls().aboutButton,
        window_->Controls().newAlbumButton,
    };
    EXPECT_EQ(FocusChain(static_cast<int>(expected.size()) - 1), expected);
}

// Space and Return press a focused button; a click leaves the focus where it was.
TEST_F(Access, SpaceAndReturnPressTheFocusedButton) {
    prompter_.inputAnswers = {std::nullopt, std::nullopt};
    Press(window_->Controls().newAlbumButton, Qt::Key_Space);
    Press(window_->Controls().newAlbumButton, Qt::Key_Return);
    EXPECT_EQ(prompter_.Kinds(), (std::vector<Kind>{Kind::Input, Kind::Input}));
    window_->Controls().recordList->setFocus();
    QTest::mouseClick(window_->Controls().collapseAllButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window_->Controls().recordList);
}

// The tool tips show the hint and then the key; the hint itself stays as it is.
TEST_F(Access, ToolTipsNameTheKeys) {
    EXPECT_EQ(window_->Controls().addMidiFilesButton->Hint(), QStringLiteral("MIDIファイルの追加"));
    EXPECT_EQ(window_->Controls().addMidiFilesButton->toolTip(),
              QStringLiteral("MIDIファイルの追加 (Ctrl+O)"));
    EXPECT_EQ(window_->Controls().selectRecordsButton->toolTip(), QStringLiteral("検索 (Ctrl+F)"));
    EXPECT_EQ(window_->Controls().recordPropertiesButton->toolTip(),
              QStringLiteral("プロパティ (F2)"));
    EXPECT_EQ(window_->Controls().recordDeleteButton->toolTip(), QStringLiteral("削除 (Del)"));
    EXPECT_EQ(window_->Controls().volumeButton->toolTip(), QStringLiteral("ボリューム"));
    EXPECT_TRUE(window_->Controls().previousButton->toolTip().isEmpty());
}

struct KeyCase {
    const char* name;
    int focus; // 0 the record list, 1 the album tree, 2 a button
    QKeyCombination keys;
    std::vector<Kind> asked;
    const char* caption; // the input box's, when one was asked
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowKeys : public Access, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKeys, RunTheirCommands) {
    const KeyCase& c = GetParam();
    SelectRecordRow(1);
    SelectTreeNode(0);
    QWidget* const focus[] = {window_->Controls().recordList, window_->Controls().albumTree,
                              window_->Controls().helpButton};
    window_->HelpFile.clear();
    Press(focus[c.focus], c.keys);
    EXPECT_EQ(prompter_.Kinds(), c.asked);
    if (c.caption != nullptr) {
        ASSERT_FALSE(prompter_.asked.empty());
        EXPECT_EQ(prompter_.asked.back().caption, c.caption);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeys,
    ::testing::Values(KeyCase{"CtrlNNewAlbum", 2, Qt::CTRL | Qt::Key_N, {Kind::Input}, "New"},
                      KeyCase{"CtrlFSelect", 0, Qt::CTRL | Qt::Key_F, {Kind::Selection}, nullptr},
                      KeyCase{"F2InTheList", 0, Qt::Key_F2, {Kind::Properties}, nullptr},
                      KeyCase{"F2OnAnAlbum", 1, Qt::Key_F2, {Kind::Input}, "変更"},
                      KeyCase{"F2OnAButton", 2, Qt::Key_F2, {}, nullptr}),
    [](const auto& named) { return std::string(named.param.name); });

// Alt with the arrows moves the play five seconds, in the list and in the tree alike, and the
// arrows stay the view's.
TEST_F(Access, AltArrowsSeekFiveSeconds) {
    SelectRecordRow(0);
    window_->PlaySelectedRecord();
    device_.SetPosition(PackSmpte24(0, 1, 0, 0));
    device_.TakeLog();
    Press(window_->Controls().recordList, Qt::ALT | Qt::Key_Right);
    EXPECT_THAT(device_.TakeLog(), Contains("Seek 65000"));
    EXPECT_EQ(Panel(0), "01:05");
    Press(window_->Controls().albumTree, Qt::ALT | Qt::Key_Left);
    EXPECT_THAT(device_.TakeLog(), Contains("Seek 60000"));
    EXPECT_EQ(Panel(0), "01:00");
    Press(window_->Controls().recordList, Qt::Key_Right);
    EXPECT_THAT(device_.TakeLog(), Not(Contains(::testing::StartsWith("Seek"))));
}

TEST_F(Access, CtrlOAddsFiles) {
    Press(window_->Controls().albumTree, Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(openDialog_->shown, 1);
}

TEST_F(Access, ShiftF10OpensTheFocusedViewsMenu) {
    for (bool inTree : {false, true}) {
        SelectRecordRow(0);
        SelectTreeNode(0);
        QWidget* view = inTree ? static_cast<QWidget*>(window_->Controls().albumTree)
                               : window_->Controls().recordList;
        QMenu* menu = inTree ? window_->Controls().albumMenu : window_->Controls().recordMenu;
        Press(view, Qt::SHIFT | Qt::Key_F10);
        EXPECT_TRUE(menu->isVisible()) << inTree;
        menu->hide();
    }
}

// Ctrl+C on a record (or an album's entry) and Ctrl+V on an album, or on one of its entries,
// append the record to that album as a drop does.
TEST_F(Access, CopyAndPastePutARecordIntoAnAlbum) {
    Press(window_->Controls().albumTree, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海]"));

    SelectRecordRow(1);
    Press(window_->Controls().recordList, Qt::CTRL | Qt::Key_C);
    SelectTreeNode(0);
    Press(window_->Controls().albumTree, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]"));

    SelectTreeNode(0, 0);
    Press(window_->Controls().albumTree, Qt::CTRL | Qt::Key_C);
    SelectTreeNode(0, 1);
    Press(window_->Controls().albumTree, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月,春の海]"));
    // The list's own copy of the caption text is not what the keys do there.
    Press(window_->Controls().recordList, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月,春の海]"));
}

TEST_F(Access, PastingADeletedRecordAddsNothing) {
    SelectRecordRow(1);
    Press(window_->Controls().recordList, Qt::CTRL | Qt::Key_C);
    prompter_.confirmAnswers = {true};
    Press(window_->Controls().recordList, Qt::Key_Delete);
    ASSERT_THAT(ListCaptions(), ElementsAre("春の海"));
    SelectTreeNode(0);
    Press(window_->Controls().albumTree, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海]"));
}

// While a box is open over the window, a screen reader's "press" on the window's buttons runs
// nothing and opens no second box; once it is closed, it does.
TEST_F(Access, NothingReachesTheWindowWhileABoxIsOpen) {
    const auto press = [](QWidget* button) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    bool boxSeen = false;
    WhenModalOpens([&](QWidget* modal) {
        boxSeen = true;
        for (TSpeedButton* button :
             {window_->Controls().addMidiFilesButton, window_->Controls().newAlbumButton,
              window_->Controls().selectRecordsButton}) {
            press(button);
        }
        window_->Controls().recordPropertiesItem->trigger();
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activeModalWidget(), modal);
        modal->close();
    });
    SelectRecordRow(0);
    ShowPlainMessage(window_.get(), QStringLiteral("Velmo"), QStringLiteral("テスト"));
    ASSERT_TRUE(boxSeen);
    EXPECT_EQ(openDialog_->shown, 0);
    EXPECT_THAT(prompter_.asked, IsEmpty());

    press(window_->Controls().addMidiFilesButton);
    EXPECT_EQ(openDialog_->shown, 1);
}

} // namespace
} // namespace velmo
