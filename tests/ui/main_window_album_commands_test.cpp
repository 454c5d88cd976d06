// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"
#include "store/data_item.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QAction>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>
#include <ostream>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;

// Five records, the last in no album, and the albums 1 日本の歌 (records 1, 2), 2 隠し (hidden,
// record 3), 3 冬 (records 2, 4, stored expanded) and 4 空 (no entries).
class AlbumCommands : public WindowTest {
protected:
    // The library is written before Start(), so the window opens with it already in place. Album
    // entries are record numbers counted from 1: {2, 4} in 冬 means 荒城の月 and 雪. The row helpers
    // used by the tests count from 0 instead.
    void SetUp() override {
        StoreLibrary(
            {{"haru.mid", "春の海", "宮城道雄", 0},
             {"kojo.mid", "荒城の月", "滝廉太郎", 1},
             {"sakura.mid", "さくら", "???", 2},
             {"yuki.mid", "雪", "文部省", 1},
             {"solo.mid", "独り", "???", 1}},
            {{"日本の歌", {1, 2}}, {"隠し", {3}, false, false}, {"冬", {2, 4}, true}, {"空", {}}});
        Start();
    }

    // The old window is closed and destroyed before the new one is made, and StoreLibrary() is not
    // called again, so the new window can show only what the old one left in storage. An assertion
    // that fails here ends this helper, not the test that called it.
    void Restart() {
        ASSERT_TRUE(RequestClose());
        window_.reset();
        Start();
    }

    // The album is given by its number in the stored content, counted from 1 with hidden albums
    // included. The item found is used without a null check, so the album must exist. 1 stands for
    // expanded, 0 for collapsed.
    std::int32_t StoredExpanded(std::int32_t album) const {
        return FindUserItem(Content(), album)->Tag();
    }
    // The row counts from 0 among the albums the tree shows. With the hidden album left out, row 1
    // is 冬, whose stored state is StoredExpanded(3).
    bool ShownExpanded(int albumRow) const {
        return window_->Controls().albumTree->isExpanded(window_->AlbumNodes().index(albumRow, 0));
    }
};

// One line for a shown album, with its entries in brackets. Album 2 is hidden and has no line, so
// from the second line on, tree rows and album numbers differ by two.
const std::vector<std::string> kInitialTree{"日本の歌[春の海,荒城の月]", "冬[荒城の月,雪]", "空[]"};

struct NewAlbumCase {
    const char* name;
    // No value means the user cancelled; an empty string means an empty text was confirmed.
    std::optional<std::string> answer;
    std::vector<std::string> tree;
    std::string albumsPanel; // panel 4, all albums
};

// GoogleTest finds this overload by the argument's type and prints the case's name in failure
// messages in place of a dump of its bytes.
void PrintTo(const NewAlbumCase& c, std::ostream* out) {
    *out << c.name;
}

class NewAlbum : public AlbumCommands, public ::testing::WithParamInterface<NewAlbumCase> {};

// An album is made only from a text the user confirmed; the tree and the counts are rebuilt in
// every case.
TEST_P(NewAlbum, AsksForATitleAndAppendsTheAlbum) {
    // The spy is made after the window has started, so resets from the first filling of the tree
    // are not counted.
    QSignalSpy rebuilds(&window_->AlbumNodes(), &QAbstractItemModel::modelReset);
    prompter_.inputAnswers = {GetParam().answer};
    window_->Controls().newAlbumButton->click();
    // Asserted, not merely expected, because the lines below index asked[0].
    ASSERT_THAT(prompter_.Kinds(), ElementsAre(Kind::Input));
    EXPECT_EQ(prompter_.asked[0].caption, "New");
    EXPECT_EQ(prompter_.asked[0].text, "アルバムタイトル");
    EXPECT_EQ(prompter_.asked[0].initialText, "");
    EXPECT_EQ(TreeLines(), GetParam().tree);
    EXPECT_GE(rebuilds.count(), 1);
    // The panel counts hidden albums too: three lines in the tree go with "/    4", and the new
    // fourth line makes it "/    5".
    EXPECT_EQ(Panel(4), GetParam().albumsPanel);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NewAlbum,
    ::testing::Values(NewAlbumCase{"Title",
                                   "ピアノ曲",
                                   {"日本の歌[春の海,荒城の月]", "冬[荒城の月,雪]", "空[]",
                                    "ピアノ曲[]"},
                                   "/    5"},
                      NewAlbumCase{"EmptyTitle", "", kInitialTree, "/    4"},
                      NewAlbumCase{"Cancelled", std::nullopt, kInitialTree, "/    4"}),
    [](const ::testing::TestParamInfo<NewAlbumCase>& param) { return param.param.name; });

// Each new album is selected and brought into view at the end of a tree longer than the view.
TEST_F(AlbumCommands, ANewAlbumIsSelectedAndShown) {
    // Scroll positions and item rectangles mean something only once the window has been laid out,
    // so the test waits until it is exposed.
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    for (int album = 1; album <= 40; ++album) {
        prompter_.inputAnswers = {"アルバム " + std::to_string(album)};
        window_->Controls().newAlbumButton->click();
        const QModelIndex selected = window_->Controls().albumTree->Selected();
        ASSERT_TRUE(selected.isValid()) << album;
        EXPECT_EQ(selected.data().toString().toStdString(), "アルバム " + std::to_string(album));
        EXPECT_EQ(window_->Controls().albumTree->currentIndex(), selected);
        // Lets pending layout and scrolling finish before the item's rectangle is compared with
        // the viewport.
        QCoreApplication::processEvents();
        EXPECT_TRUE(window_->Controls().albumTree->viewport()->rect().contains(
            window_->Controls().albumTree->visualRect(selected)))
            << album;
    }
    // Proves that the tree really outgrew its view. If all the albums had fitted, the visibility
    // check in the loop would pass without any scrolling.
    EXPECT_GT(window_->Controls().albumTree->verticalScrollBar()->value(), 0);
}

struct RenameCase {
    const char* name;
    std::optional<std::string> answer;
    std::string shown;
};

void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.name;
}

class RenameAlbum : public AlbumCommands, public ::testing::WithParamInterface<RenameCase> {};

// Tree row 1 is stored album 3, and the title is checked in both places. An empty confirmed text
// is taken as the new title here, whereas for a new album it makes nothing; cancelling leaves 冬 as
// it was.
TEST_P(RenameAlbum, OffersTheCurrentTitleAndTakesAnyConfirmedText) {
    SelectTreeNode(1);
    prompter_.inputAnswers = {GetParam().answer};
    window_->Controls().albumPropertiesButton->click();
    ASSERT_THAT(prompter_.Kinds(), ElementsAre(Kind::Input));
    EXPECT_EQ(prompter_.asked[0].caption, "変更");
    EXPECT_EQ(prompter_.asked[0].text, "アルバムタイトル");
    EXPECT_EQ(prompter_.asked[0].initialText, "冬");
    EXPECT_EQ(window_->AlbumNodes().index(1, 0).data().toString().toStdString(), GetParam().shown);
    EXPECT_EQ(FindUserItem(Content(), 3)->Caption(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Answers, RenameAlbum,
                         ::testing::Values(RenameCase{"NewTitle", "冬の歌", "冬の歌"},
                                           RenameCase{"EmptyTitle", "", ""},
                                           RenameCase{"Cancelled", std::nullopt, "冬"}),
                         [](const ::testing::TestParamInfo<RenameCase>& param) {
                             return param.param.name;
                         });

// The properties of an entry are those of its record: a new title and rating show in the entry
// nodes of every album and in the record list.
TEST_F(AlbumCommands, PropertiesOfAnEntryEditItsRecord) {
    // The second entry of 日本の歌 is record 2, which is also the first entry of 冬. One edit must
    // therefore show in two albums.
    SelectTreeNode(0, 1);
    // The answer starts as a copy of the record offered, so the fields not set here keep their
    // values.
    prompter_.propertiesAnswer = [](const TMidiProp& record) {
        TMidiProp edited = record;
        edited.Title = "荒城";
        edited.Rating = 0;
        return std::optional<TMidiProp>(edited);
    };
    window_->Controls().albumPropertiesItem->trigger();
    ASSERT_THAT(prompter_.Kinds(), ElementsAre(Kind::Properties));
    EXPECT_EQ(prompter_.asked[0].record.Title, "荒城の月");
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城]", "冬[荒城,雪]", "空[]"));
    // Read under 冬 although the edit was made under 日本の歌: the entry node there has image 1 for the
    // new rating, while the album node itself has image 0.
    const QModelIndex album = window_->AlbumNodes().index(1, 0);
    EXPECT_EQ(
        window_->AlbumNodes().index(0, 0, album).data(AlbumTreeModel::kImageIndexRole).toInt(), 1);
    EXPECT_EQ(album.data(AlbumTreeModel::kImageIndexRole).toInt(), 0);
    EXPECT_THAT(ListCaptions(), ElementsAre("春の海", "荒城", "さくら", "雪", "独り"));
}

struct DeleteCase {
    const char* name;
    int albumRow;
    // A row within the album, or -1 to select the album node itself.
    int entryRow;
    bool yes;
    std::string question;
    std::vector<std::string> tree;
    // The defaults fit a case that removes no album: three albums are marked, and the hidden one
    // raises the total to four.
    std::string markedPanel = "     3"; // panel 3, marked albums
    std::string albumsPanel = "/    4"; // panel 4, all albums
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class DeleteFromTree : public AlbumCommands, public ::testing::WithParamInterface<DeleteCase> {};

// Deleting the album 日本の歌 leaves 冬 and 空 marked, so panel 3 drops to 2, and with 隠し the total is
// 3. Deleting an entry, or answering no, changes neither count.
TEST_P(DeleteFromTree, AsksWithTheNodesTextAndRemovesTheEntryOrTheAlbum) {
    SelectTreeNode(GetParam().albumRow, GetParam().entryRow);
    prompter_.confirmAnswers = {GetParam().yes};
    window_->Controls().albumDeleteButton->click();
    EXPECT_THAT(Asked(Kind::Confirm),
                ElementsAre(GetParam().question + "\r\n削除してよろしいですか?"));
    EXPECT_EQ(TreeLines(), GetParam().tree);
    // The records stay in the library; the album counts follow at once.
    EXPECT_EQ(ListCaptions().size(), 5u);
    EXPECT_EQ(Panel(3), GetParam().markedPanel);
    EXPECT_EQ(Panel(4), GetParam().albumsPanel);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, DeleteFromTree,
    ::testing::Values(
        DeleteCase{
            "Entry", 1, 1, true, "雪", {"日本の歌[春の海,荒城の月]", "冬[荒城の月]", "空[]"}},
        DeleteCase{
            "FirstEntry", 0, 0, true, "春の海", {"日本の歌[荒城の月]", "冬[荒城の月,雪]", "空[]"}},
        DeleteCase{
            "Album", 0, -1, true, "日本の歌", {"冬[荒城の月,雪]", "空[]"}, "     2", "/    3"},
        DeleteCase{"AnsweredNo", 1, -1, false, "冬", kInitialTree}),
    [](const ::testing::TestParamInfo<DeleteCase>& param) { return param.param.name; });

// No node has been selected since the start, and no answers are scripted. The commands must return
// before they ask anything or rebuild the tree.
TEST_F(AlbumCommands, TreeCommandsThatNeedASelectedNodeDoNothingWithoutOne) {
    QSignalSpy rebuilds(&window_->AlbumNodes(), &QAbstractItemModel::modelReset);
    window_->Controls().albumPropertiesButton->click();
    window_->Controls().albumDeleteButton->click();
    window_->Controls().moveUpButton->click();
    window_->Controls().moveDownButton->click();
    EXPECT_THAT(prompter_.asked, IsEmpty());
    EXPECT_EQ(rebuilds.count(), 0);
    EXPECT_EQ(TreeLines(), kInitialTree);
}

// Album moves count the hidden album between 日本の歌 and 冬: the first press passes it and the
// tree shows no change.
TEST_F(AlbumCommands, AlbumMovesCountHiddenAlbums) {
    // The stored order starts as 日本の歌, 隠し, 冬, 空. The first press makes it 隠し, 日本の歌, 冬, 空, and the
    // second 隠し, 冬, 日本の歌, 空.
    SelectTreeNode(0);
    window_->Controls().moveDownButton->click();
    EXPECT_EQ(TreeLines(), kInitialTree);
    // Selected again by row, so that the second press does not depend on what the first one did to
    // the selection.
    SelectTreeNode(0);
    window_->Controls().moveDownButton->click();
    EXPECT_THAT(TreeLines(), ElementsAre("冬[荒城の月,雪]", "日本の歌[春の海,荒城の月]", "空[]"));

    // 隠し now stands first: moving 日本の歌 up passes 冬 only.
    SelectTreeNode(1);
    window_->Controls().moveUpButton->click();
    EXPECT_EQ(TreeLines(), kInitialTree);

    // Showing the hidden album makes the stored order visible: 隠し is still first, so the move up
    // did not pass it.
    window_->Controls().showAllAlbumsButton->click();
    EXPECT_THAT(TreeLines(), ElementsAre("隠し[さくら]", "日本の歌[春の海,荒城の月]",
                                         "冬[荒城の月,雪]", "空[]"));
}

TEST_F(AlbumCommands, EntryMovesAndTheirEnds) {
    QSignalSpy rebuilds(&window_->AlbumNodes(), &QAbstractItemModel::modelReset);
    SelectTreeNode(1, 0);
    window_->Controls()
        .moveUpButton->click(); // the first entry: nothing moves and the tree is kept
    EXPECT_EQ(rebuilds.count(), 0);
    // The selection survives because the tree was not reset. 2 is the number of the record 荒城の月,
    // and the next press moves this entry without selecting it again.
    EXPECT_EQ(AlbumTreeModel::NodeData(window_->Controls().albumTree->Selected()), 2);

    window_->Controls().moveDownButton->click();
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "冬[雪,荒城の月]", "空[]"));
    SelectTreeNode(1, 1);
    // The move before this has already rebuilt the tree. Clearing the spy lets the next check
    // count the resets of one press alone.
    rebuilds.clear();
    window_->Controls()
        .moveDownButton->click(); // the last entry: nothing moves, the tree is rebuilt
    EXPECT_EQ(rebuilds.count(), 1);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "冬[雪,荒城の月]", "空[]"));
    SelectTreeNode(1, 1);
    window_->Controls().moveUpButton->click();
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "冬[荒城の月,雪]", "空[]"));
}

// Expanding and collapsing, by the user or by the program, is stored in the album and shown
// again after a restart. Albums without entries keep their state.
TEST_F(AlbumCommands, ExpandAndCollapseAreStoredAndShownAfterARestart) {
    EXPECT_FALSE(ShownExpanded(0));
    EXPECT_TRUE(ShownExpanded(1));
    // The empty album is marked expanded by hand so that it differs from what collapsing would
    // store. The check after "collapse all" can then tell whether albums without entries are left
    // alone.
    FindUserItem(Content(), 4)->SetTag(1);

    window_->Controls().expandAllButton->click();
    EXPECT_TRUE(ShownExpanded(0));
    EXPECT_EQ(StoredExpanded(1), 1);
    // The hidden album has no node in the tree, so expanding everything does not reach it.
    EXPECT_EQ(StoredExpanded(2), 0); // hidden
    Restart();
    EXPECT_TRUE(ShownExpanded(0));
    EXPECT_TRUE(ShownExpanded(1));

    window_->Controls().collapseAllButton->click();
    EXPECT_FALSE(ShownExpanded(0));
    EXPECT_FALSE(ShownExpanded(1));
    EXPECT_EQ(StoredExpanded(3), 0);
    EXPECT_EQ(StoredExpanded(4), 1); // no entries
    Restart();
    EXPECT_FALSE(ShownExpanded(0));
    EXPECT_FALSE(ShownExpanded(1));

    // Expands through the view itself and not through a button. The state must be stored this way
    // too, and for this one album.
    window_->Controls().albumTree->expand(window_->AlbumNodes().index(1, 0));
    EXPECT_EQ(StoredExpanded(3), 1);
    Restart();
    EXPECT_FALSE(ShownExpanded(0));
    EXPECT_TRUE(ShownExpanded(1));
}

struct SearchCase {
    const char* name;
    // Counted from 0 in the record list, so row 1 is record 2, 荒城の月.
    int recordRow;
    std::vector<std::string> tree;
    std::string markedPanel;
};

void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.name;
}

class AlbumSearch : public AlbumCommands, public ::testing::WithParamInterface<SearchCase> {};

// The tree shows exactly the albums that hold the record, hidden ones included; the counts
// follow. "すべてを表示" brings every album back.
TEST_P(AlbumSearch, ShowsTheAlbumsHoldingTheRecord) {
    SelectRecordRow(GetParam().recordRow);
    window_->Controls().albumsHoldingRecordButton->click();
    EXPECT_EQ(TreeLines(), GetParam().tree);
    // The marked count follows the search result, while the total in panel 4 stays at four.
    // Afterwards "show all" marks the hidden album as well, giving 4 where the window started with
    // 3.
    EXPECT_EQ(Panel(3), GetParam().markedPanel);
    EXPECT_EQ(Panel(4), "/    4");

    window_->Controls().showAllAlbumsButton->click();
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,荒城の月]", "隠し[さくら]",
                                         "冬[荒城の月,雪]", "空[]"));
    EXPECT_EQ(Panel(3), "     4");
}

INSTANTIATE_TEST_SUITE_P(
    Records, AlbumSearch,
    ::testing::Values(
        SearchCase{"InTwoAlbums", 1, {"日本の歌[春の海,荒城の月]", "冬[荒城の月,雪]"}, "     2"},
        SearchCase{"InAHiddenAlbum", 2, {"隠し[さくら]"}, "     1"},
        SearchCase{"InOneAlbum", 3, {"冬[荒城の月,雪]"}, "     1"}),
    [](const ::testing::TestParamInfo<SearchCase>& param) { return param.param.name; });

TEST_F(AlbumCommands, AlbumSearchForARecordInNoAlbumEmptiesTheTree) {
    // Row 4 is the fifth record, 独り, which no album holds.
    SelectRecordRow(4);
    window_->Controls().albumsHoldingRecordButton->click();
    EXPECT_THAT(TreeLines(), IsEmpty());
    EXPECT_EQ(Panel(3), "     0");
    EXPECT_EQ(Panel(4), "/    4");
    window_->Controls().showAllAlbumsButton->click();
    EXPECT_EQ(TreeLines().size(), 4u);
    EXPECT_EQ(Panel(3), "     4");
}

TEST_F(AlbumCommands, OnlyDragsFromTheRecordListAreAccepted) {
    struct Source {
        QObject* object;
        bool accepted;
    };
    // A list that does not belong to the window. It is accepted like the record list, while the
    // tree and a null source are refused.
    QListView otherList;
    for (const Source source :
         {Source{window_->Controls().recordList, true}, Source{&otherList, true},
          Source{window_->Controls().albumTree, false}, Source{nullptr, false}}) {
        // Starts as the opposite of the expected result, so a handler that leaves the flag
        // untouched fails the check.
        bool accept = !source.accepted;
        window_->AcceptRecordDrag(source.object, {}, accept);
        EXPECT_EQ(accept, source.accepted);
    }
}

} // namespace
} // namespace velmo
