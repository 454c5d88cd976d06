// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_model.h"
#include "ui/window/utf8_texts.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTextDocument>
#include <gmock/gmock.h>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace velmo {
namespace {

using ::testing::ElementsAre;

// Empty texts between others keep their place; an index past the end gives an empty text.
TEST(Utf8Texts, GiveBackEachTextAsItWasAdded) {
    Utf8Texts texts;
    const std::vector<std::string> added{"春の海", "", "Song 7", "", "日本の歌 第2番"};
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(texts.Add(added[i]), i);
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(texts.Text(static_cast<Utf8Texts::Index>(i)).toStdString(), added[i]) << i;
    }
    EXPECT_TRUE(texts.Text(5).isEmpty());
    texts.Clear();
    EXPECT_EQ(texts.Count(), 0u);
    EXPECT_EQ(texts.Add("新"), 0u);
    EXPECT_EQ(texts.Text(0), QStringLiteral("新"));
}

// Captions by record ID, changed by the test the way the library changes a record's title.
class FakeCaptions : public RecordCaptionSource {
public:
    explicit FakeCaptions(std::map<std::int32_t, std::string>& captions) : captions_(captions) {}
    std::string_view RecordCaption(std::int32_t id) const override {
        const auto found = captions_.find(id);
        return found != captions_.end() ? std::string_view(found->second) : std::string_view();
    }

private:
    std::map<std::int32_t, std::string>& captions_;
};

// Captions for a model whose texts the test does not look at.
std::unique_ptr<FakeCaptions> NoCaptions() {
    static std::map<std::int32_t, std::string> none;
    return std::make_unique<FakeCaptions>(none);
}

TEST(RecordListModel, HoldsFaceAndRecordIdAndShowsTheCaptionTheLibraryHoldsNow) {
    std::map<std::int32_t, std::string> captions{{7, "春の海"}, {9, "Song"}};
    RecordListModel model(std::make_unique<FakeCaptions>(captions));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.AppendEntry(0, 7);
    model.AppendEntry(2, 9);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("春の海"));
    EXPECT_EQ(model.index(0).data(RecordListModel::kDataRole).toInt(), 7);
    EXPECT_EQ(model.index(1).data(RecordListModel::kImageIndexRole).toInt(), 2);
    EXPECT_EQ(model.EntryData(1), 9);
    // A rating outside the three faces shows none, however large.
    const std::vector<int> outside{-1, 3, 256, 258};
    for (const int rating : outside) {
        model.AppendEntry(rating, 20);
    }
    for (int row = 2; row < model.rowCount(); ++row) {
        EXPECT_TRUE(model.index(row).data(Qt::AccessibleDescriptionRole).toString().isEmpty())
            << outside[static_cast<std::size_t>(row - 2)];
    }
    captions[7] = "秋の海";
    captions.erase(9);
    EXPECT_EQ(model.EntryCaption(0), QStringLiteral("秋の海"));
    EXPECT_TRUE(model.index(1).data().toString().isEmpty());
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// A tip is read the way the tool tip reads it: as markup when it looks like markup.
class RecordTips : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordTips, ShowTheTitleAsWritten) {
    std::map<std::int32_t, std::string> captions{{1, GetParam()}};
    RecordListModel model(std::make_unique<FakeCaptions>(captions));
    const QString title = QString::fromUtf8(GetParam());
    model.AppendEntry(1, 1);
    const QString tip = model.index(0).data(Qt::ToolTipRole).toString();
    QTextDocument shown;
    if (Qt::mightBeRichText(tip)) {
        shown.setHtml(tip);
    } else {
        shown.setPlainText(tip);
    }
    EXPECT_EQ(shown.toPlainText(), title);
}

INSTANTIATE_TEST_SUITE_P(Titles, RecordTips,
                         ::testing::Values("春の海", "<b>Intro</b>", "Tom &lt;3", "x  <i>y</i>",
                                           "a & b <br>"));

TEST(RecordListModel, ABatchReachesTheViewAsOneReset) {
    std::map<std::int32_t, std::string> captions;
    RecordListModel model(std::make_unique<FakeCaptions>(captions));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.AppendEntry(1, 1);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    {
        RecordListModel::Batch batch(model);
        model.Clear();
        for (int id = 1; id <= 1000; ++id) {
            model.AppendEntry(1, id);
        }
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.EntryData(999), 1000);
}

// An entry's text is its record's caption as the library holds it when the view asks.
TEST(AlbumTreeModel, AlbumsAtTheTopEntriesBelowWithTheirImages) {
    std::map<std::int32_t, std::string> captions{{10, "曲A"}, {11, "曲B"}};
    AlbumTreeModel model(std::make_unique<FakeCaptions>(captions));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto first = model.AddAlbumNode("一枚目", 4);
    model.AddEntryNode(first, 10, 3);
    model.AddEntryNode(first, 11, 1);
    model.AddAlbumNode("二枚目", 5);

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex album = model.index(0, 0);
    EXPECT_EQ(AlbumTreeModel::Depth(album), 0);
    EXPECT_EQ(AlbumTreeModel::NodeData(album), 4);
    EXPECT_EQ(album.data(AlbumTreeModel::kImageIndexRole).toInt(), 0);
    ASSERT_EQ(model.rowCount(album), 2);
    const QModelIndex entry = model.index(1, 0, album);
    EXPECT_EQ(AlbumTreeModel::Depth(entry), 1);
    EXPECT_EQ(entry.parent(), album);
    EXPECT_EQ(entry.data().toString(), QStringLiteral("曲B"));
    EXPECT_EQ(AlbumTreeModel::NodeData(entry), 11);
    EXPECT_EQ(entry.data(AlbumTreeModel::kImageIndexRole).toInt(), 1);
    EXPECT_EQ(model.rowCount(model.index(1, 0)), 0);
    EXPECT_EQ(album.data().toString(), QStringLiteral("一枚目"));
    captions[11] = "曲C";
    EXPECT_EQ(entry.data().toString(), QStringLiteral("曲C"));
    captions.erase(11);
    EXPECT_TRUE(entry.data().toString().isEmpty());
}

// Fills the model as a rebuild does: albums of entriesPerAlbum entries, every other one expanded.
void FillAlbums(AlbumTreeModel& model, int albums, int entriesPerAlbum) {
    AlbumTreeModel::Batch batch(model);
    model.Clear();
    for (int a = 0; a < albums; ++a) {
        const auto album = model.AddAlbumNode("アルバム " + std::to_string(a), a + 1);
        for (int e = 0; e < entriesPerAlbum; ++e) {
            model.AddEntryNode(album, e + 1, 1 + e % 3);
        }
        if (a % 2 == 0) {
            model.ExpandAll(album);
        }
    }
}

// The tester checks the model's indexes, parents and counts through rebuilds, additions outside
// a rebuild and a clear, with a view and its persistent indexes attached.
TEST(AlbumTreeModel, KeepsTheModelRulesThroughRebuildsAndAdditions) {
    std::map<std::int32_t, std::string> captions{{6, "追加"}};
    AlbumTreeModel model(std::make_unique<FakeCaptions>(captions));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TAlbumTreeView view;
    view.setModel(&model);
    QObject::connect(&model, &AlbumTreeModel::expansionsRequested, &view,
                     &TAlbumTreeView::ExpandNodes);

    FillAlbums(model, 40, 7);
    view.setCurrentIndex(model.index(3, 0, model.index(2, 0)));
    FillAlbums(model, 25, 3);
    const auto added = model.AddAlbumNode("新しい", 99);
    model.AddEntryNode(added, 5, 2);
    model.AddEntryNode(1, 6, 3);

    ASSERT_EQ(model.rowCount(), 26);
    const QModelIndex second = model.index(1, 0);
    ASSERT_EQ(model.rowCount(second), 4);
    const QModelIndex appended = model.index(3, 0, second);
    EXPECT_EQ(appended.parent(), second);
    EXPECT_EQ(appended.data().toString(), QStringLiteral("追加"));
    EXPECT_EQ(AlbumTreeModel::NodeData(model.index(0, 0, model.index(25, 0))), 5);
    EXPECT_TRUE(model.flags(appended).testFlag(Qt::ItemNeverHasChildren));
    EXPECT_FALSE(model.flags(second).testFlag(Qt::ItemNeverHasChildren));
    // An index of another model, or of an album that is gone, finds no node.
    AlbumTreeModel other(NoCaptions());
    FillAlbums(other, 30, 2);
    EXPECT_FALSE(model.parent(other.index(0, 0, other.index(29, 0))).isValid());
    const QModelIndex stale = model.index(0, 0, model.index(25, 0));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.parent(stale).isValid());
    EXPECT_FALSE(model.data(stale).isValid());
}

// Qt keeps persistent indexes and the view's expanded nodes in hash tables keyed by the index's
// hash; nodes that share hash values, or the low bits a table uses, make every lookup walk them
// all. Every node of a large tree hashes apart, and the low bits spread like a random hash.
TEST(AlbumTreeModel, EveryNodeOfALargeTreeHashesApart) {
    constexpr int kAlbums = 1000;
    constexpr int kEntries = 50;
    AlbumTreeModel model(NoCaptions());
    FillAlbums(model, kAlbums, kEntries);
    std::set<std::size_t> hashes;
    std::set<std::size_t> lowBits;
    constexpr std::size_t kTableMask = (std::size_t{1} << 17) - 1;
    for (int a = 0; a < kAlbums; ++a) {
        const QModelIndex album = model.index(a, 0);
        hashes.insert(qHash(album));
        lowBits.insert(qHash(album) & kTableMask);
        for (int e = 0; e < kEntries; ++e) {
            const QModelIndex entry = model.index(e, 0, album);
            ASSERT_EQ(entry.parent(), album);
            hashes.insert(qHash(entry));
            lowBits.insert(qHash(entry) & kTableMask);
        }
    }
    constexpr std::size_t kNodes = kAlbums * (kEntries + 1);
    EXPECT_EQ(hashes.size(), kNodes);
    // 51,000 random values in 131,072 slots leave about 42,700 distinct ones.
    EXPECT_GT(lowBits.size(), kNodes * 3 / 4);
}

// The expansions asked for while a rebuild runs are carried out on the real view once it has
// its nodes, and the view reports each, as it does for the user's own.
TEST(AlbumTreeModel, ExpansionsOfABatchReachTheViewAfterwards) {
    AlbumTreeModel model(NoCaptions());
    TAlbumTreeView view;
    view.setModel(&model);
    QObject::connect(&model, &AlbumTreeModel::expansionsRequested, &view,
                     &TAlbumTreeView::ExpandNodes);
    QSignalSpy expanded(&view, &QTreeView::expanded);
    {
        AlbumTreeModel::Batch batch(model);
        model.Clear();
        const auto open = model.AddAlbumNode("開く", 1);
        model.AddEntryNode(open, 3, 2);
        model.ExpandAll(open);
        const auto closed = model.AddAlbumNode("閉じる", 2);
        model.AddEntryNode(closed, 3, 2);
        const auto empty = model.AddAlbumNode("空", 4);
        model.ExpandAll(empty);
    }
    EXPECT_TRUE(view.isExpanded(model.index(0, 0)));
    EXPECT_FALSE(view.isExpanded(model.index(1, 0)));
    ASSERT_GE(expanded.count(), 1);
    EXPECT_EQ(expanded.first().first().value<QModelIndex>(), model.index(0, 0));
}

} // namespace
} // namespace velmo
