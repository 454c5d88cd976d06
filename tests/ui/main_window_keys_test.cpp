// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_widget.h"
#include "window_fixture.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <ostream>

namespace velmo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;

// Two records and one album holding both; only kojo.mid is in the library folder.
class Keys : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月"}}, {{"日本の歌", {1, 2}}});
        std::filesystem::create_directories(LibraryFolder());
        // Only the opening tag of a MIDI file is written. These tests need the file to exist, and
        // the device merely logs that it was opened.
        std::ofstream(LibraryFolder() / "kojo.mid") << "MThd";
        Start();
        // Throws away what start-up wrote to the log, so that an empty log later means the key did
        // nothing.
        device_.TakeLog();
    }
    // The line the device logs when it is given this file from the library folder.
    std::string Opened(const std::string& file) const {
        return "SetFileName " + (LibraryFolder() / file).string();
    }
};

struct KeyCase {
    const char* name;
    bool inTree; // otherwise in the record list
    // Held as an int and cast back to Qt::Key when the key is sent.
    int key;
    Qt::KeyboardModifiers modifiers;
    bool played; // the selected record (荒城の月) was opened and plays
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayKeys : public Keys, public ::testing::WithParamInterface<KeyCase> {};

// Return plays what a double-click would play: the selected record, or the album from the
// selected entry on.
TEST_P(PlayKeys, PlayWhatADoubleClickPlays) {
    // Both selections lead to 荒城の月: row 1 of the list, and entry 1 of album 0 in the tree. That is
    // the record whose file exists, so one expectation serves both views.
    const KeyCase& c = GetParam();
    QWidget* view = nullptr;
    if (c.inTree) {
        SelectTreeNode(0, 1);
        view = window_->Controls().albumTree;
    } else {
        SelectRecordRow(1);
        view = window_->Controls().recordList;
    }
    QTest::keyClick(view, static_cast<Qt::Key>(c.key), c.modifiers);
    if (c.played) {
        // Contains rather than an exact list, because playing sends the device other commands as
        // well.
        EXPECT_THAT(device_.TakeLog(), Contains(Opened("kojo.mid")));
        EXPECT_EQ(Panel(2), "荒城の月");
    } else {
        EXPECT_THAT(device_.TakeLog(), IsEmpty());
    }
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

// The keypad's Enter is a key of its own and carries the keypad modifier, which must not block it
// as Ctrl does.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayKeys,
    ::testing::Values(
        KeyCase{"ReturnInTheList", false, Qt::Key_Return, Qt::NoModifier, true},
        KeyCase{"KeypadEnterInTheList", false, Qt::Key_Enter, Qt::KeypadModifier, true},
        KeyCase{"ReturnInTheTree", true, Qt::Key_Return, Qt::NoModifier, true},
        KeyCase{"CtrlReturnInTheList", false, Qt::Key_Return, Qt::ControlModifier, false},
        KeyCase{"SpaceInTheTree", true, Qt::Key_Space, Qt::NoModifier, false}),
    [](const auto& named) { return std::string(named.param.name); });

// Both views have a key sent to them although nothing was selected, and neither may fall back to a
// first entry or ask anything.
TEST_F(Keys, ReturnWithoutASelectionDoesNothing) {
    QTest::keyClick(window_->Controls().recordList, Qt::Key_Return);
    QTest::keyClick(window_->Controls().albumTree, Qt::Key_Return);
    EXPECT_THAT(device_.TakeLog(), IsEmpty());
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

struct DeleteKeyCase {
    const char* name;
    bool inTree;
    bool yes;
    // The captions and tree lines expected afterwards; in the No cases they equal the stored
    // library.
    std::vector<std::string> list;
    std::vector<std::string> tree;
};

void PrintTo(const DeleteKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class DeleteKey : public Keys, public ::testing::WithParamInterface<DeleteKeyCase> {};

// Delete asks the delete command's question and deletes only after Yes.
TEST_P(DeleteKey, AsksFirstAndDeletesOnlyAfterYes) {
    const DeleteKeyCase& c = GetParam();
    prompter_.confirmAnswers = {c.yes};
    if (c.inTree) {
        SelectTreeNode(0, 1);
        QTest::keyClick(window_->Controls().albumTree, Qt::Key_Delete);
    } else {
        SelectRecordRow(1);
        QTest::keyClick(window_->Controls().recordList, Qt::Key_Delete);
    }
    // The question names the record in either view, also when only an album's entry would go.
    EXPECT_THAT(Asked(Kind::Confirm), ElementsAre("荒城の月\r\n削除してよろしいですか?"));
    EXPECT_EQ(ListCaptions(), c.list);
    EXPECT_EQ(TreeLines(), c.tree);
}

// The views differ in reach. Deleting in the list removes the record and its entry in the album,
// while deleting in the tree removes only the entry and leaves both records in the list.
INSTANTIATE_TEST_SUITE_P(
    Views, DeleteKey,
    ::testing::Values(
        DeleteKeyCase{"ListYes", false, true, {"春の海"}, {"日本の歌[春の海]"}},
        DeleteKeyCase{
            "ListNo", false, false, {"春の海", "荒城の月"}, {"日本の歌[春の海,荒城の月]"}},
        DeleteKeyCase{"TreeYes", true, true, {"春の海", "荒城の月"}, {"日本の歌[春の海]"}},
        DeleteKeyCase{
            "TreeNo", true, false, {"春の海", "荒城の月"}, {"日本の歌[春の海,荒城の月]"}}),
    [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace velmo
