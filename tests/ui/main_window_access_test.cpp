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

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;

// Two records, the second rated 0, and one album holding the first; the window shown and active,
// so that its keys reach it.
class Access : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月", "???", 0}},
                     {{"日本の歌", {1}, true}});
        Start();
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void Press(QWidget* focus, QKeyCombination keys) {
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
    }
};

TEST_F(Access, EveryControlIsNamedAndEveryButtonTakesTabFocus) {
    EXPECT_THAT(UnnamedControls(*window_), IsEmpty());
    EXPECT_THAT(ButtonsWithoutTabFocus(*window_), IsEmpty());
    EXPECT_EQ(AccessibleName(window_->albumTree), QStringLiteral("アルバムリスト"));
    EXPECT_EQ(AccessibleName(window_->recordList), QStringLiteral("アイコンボックス"));
    EXPECT_EQ(AccessibleName(window_->addMidiFilesButton), QStringLiteral("MIDIファイルの追加"));
    EXPECT_EQ(AccessibleName(window_->previousButton), QStringLiteral("前の曲"));
    EXPECT_EQ(AccessibleName(window_->nextButton), QStringLiteral("次の曲"));
    EXPECT_EQ(AccessibleName(window_->moveUpButton), QStringLiteral("上へ移動"));
    EXPECT_EQ(AccessibleName(window_->moveDownButton), QStringLiteral("下へ移動"));
    // Buttons of the same hint are told apart by their side.
    EXPECT_NE(window_->albumPlayButton->accessibleDescription(),
              window_->recordPlayButton->accessibleDescription());
}

// A record's rating is read with its entry, in the list and in the album; the hidden header of
// the tree has no name of its own.
TEST_F(Access, RatingsAreReadWithTheEntries) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window_->recordList);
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
    window_->newAlbumButton->setFocus(Qt::TabFocusReason);
    const std::vector<QWidget*> expected{
        window_->newAlbumButton,
        window_->showAllAlbumsButton,
        window_->albumPropertiesButton,
        window_->albumDeleteButton,
        window_->expandAllButton,
        window_->collapseAllButton,
        window_->addMidiFilesButton,
        window_->selectRecordsButton,
        window_->showAllRecordsButton,
        window_->recordPropertiesButton,
        window_->recordDeleteButton,
        window_->albumsHoldingRecordButton,
        window_->sortRecordsButton,
        window_->albumTree,
        window_->recordList,
        window_->albumPlayButton,
        window_->albumPauseButton,
        window_->albumStopButton,
        window_->previousButton,
        window_->nextButton,
        window_->moveUpButton,
        window_->moveDownButton,
        window_->recordPlayButton,
        window_->recordPauseButton,
        window_->recordStopButton,
        window_->volumeButton,
        window_->helpButton,
        window_->aboutButton,
        window_->newAlbumButton,
    };
    EXPECT_EQ(FocusChain(static_cast<int>(expected.size()) - 1), expected);
}

// Space and Return press a focused button; a click leaves the focus where it was.
TEST_F(Access, SpaceAndReturnPressTheFocusedButton) {
    prompter_.inputAnswers = {std::nullopt, std::nullopt};
    Press(window_->newAlbumButton, Qt::Key_Space);
    Press(window_->newAlbumButton, Qt::Key_Return);
    EXPECT_EQ(prompter_.Kinds(), (std::vector<Kind>{Kind::Input, Kind::Input}));
    window_->recordList->setFocus();
    QTest::mouseClick(window_->collapseAllButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), window_->recordList);
}

// The tool tips show the hint and then the key; the hint itself stays as it is.
TEST_F(Access, ToolTipsNameTheKeys) {
    EXPECT_EQ(window_->addMidiFilesButton->Hint(), QStringLiteral("MIDIファイルの追加"));
    EXPECT_EQ(window_->addMidiFilesButton->toolTip(),
              QStringLiteral("MIDIファイルの追加 (Ctrl+O)"));
    EXPECT_EQ(window_->selectRecordsButton->toolTip(), QStringLiteral("検索 (Ctrl+F)"));
    EXPECT_EQ(window_->recordPropertiesButton->toolTip(), QStringLiteral("プロパティ (F2)"));
    EXPECT_EQ(window_->recordDeleteButton->toolTip(), QStringLiteral("削除 (Del)"));
    EXPECT_EQ(window_->volumeButton->toolTip(), QStringLiteral("ボリューム"));
    EXPECT_TRUE(window_->previousButton->toolTip().isEmpty());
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
    QWidget* const focus[] = {window_->recordList, window_->albumTree, window_->helpButton};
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

TEST_F(Access, CtrlOAddsFiles) {
    Press(window_->albumTree, Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(openDialog_->shown, 1);
}

TEST_F(Access, ShiftF10OpensTheFocusedViewsMenu) {
    for (bool inTree : {false, true}) {
        SelectRecordRow(0);
        SelectTreeNode(0);
        QWidget* view = inTree ? static_cast<QWidget*>(window_->albumTree) : window_->recordList;
        QMenu* menu = inTree ? window_->albumMenu : window_->recordMenu;
        Press(view, Qt::SHIFT | Qt::Key_F10);
        EXPECT_TRUE(menu->isVisible()) << inTree;
        menu->hide();
    }
}

// Ctrl+C on a record (or an album's entry) and Ctrl+V on an album, or on one of its entries,
// append the record to that album as a drop does.
TEST_F(Access, CopyAndPastePutARecordIntoAnAlbum) {
    Press(window_->albumTree, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海]"));

    SelectRecordRow(1);
    Press(window_->recordList, Qt::CTRL | Qt::Key_C);
    SelectTreeNode(0);
    Press(window_->albumTree, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]"));

    SelectTreeNode(0, 0);
    Press(window_->albumTree, Qt::CTRL | Qt::Key_C);
    SelectTreeNode(0, 1);
    Press(window_->albumTree, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月,春の海]"));
    // The list's own copy of the caption text is not what the keys do there.
    Press(window_->recordList, Qt::CTRL | Qt::Key_V);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月,春の海]"));
}

TEST_F(Access, PastingADeletedRecordAddsNothing) {
    SelectRecordRow(1);
    Press(window_->recordList, Qt::CTRL | Qt::Key_C);
    prompter_.confirmAnswers = {true};
    Press(window_->recordList, Qt::Key_Delete);
    ASSERT_THAT(ListCaptions(), ElementsAre("春の海"));
    SelectTreeNode(0);
    Press(window_->albumTree, Qt::CTRL | Qt::Key_V);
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
             {window_->addMidiFilesButton, window_->newAlbumButton, window_->selectRecordsButton}) {
            press(button);
        }
        window_->recordPropertiesItem->trigger();
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activeModalWidget(), modal);
        modal->close();
    });
    SelectRecordRow(0);
    ShowPlainMessage(window_.get(), QStringLiteral("Velmo"), QStringLiteral("テスト"));
    ASSERT_TRUE(boxSeen);
    EXPECT_EQ(openDialog_->shown, 0);
    EXPECT_THAT(prompter_.asked, IsEmpty());

    press(window_->addMidiFilesButton);
    EXPECT_EQ(openDialog_->shown, 1);
}

} // namespace
} // namespace velmo
