// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"
#include "store/data_item.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_model.h"
#include "window_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>

// Real drags: the mouse is pressed on a record list entry, moved past the drag distance and
// released over the album tree. Qt's offscreen platform cannot drag, so these run on an X
// server of their own.

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DragAndDrop : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月"}, {"yuki.mid", "雪"}},
                     {{"日本の歌", {1}}, {"冬", {2}, true}});
        Start();
        window_->resize(900, 600);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    QPoint RecordCentre(int row) const {
        return window_->Controls()
            .recordList->visualRect(window_->RecordEntries().index(row))
            .center();
    }
    QPoint NodeCentre(int albumRow, int entryRow = -1) const {
        const QModelIndex album = window_->AlbumNodes().index(albumRow, 0);
        const QModelIndex node =
            entryRow < 0 ? album : window_->AlbumNodes().index(entryRow, 0, album);
        return window_->Controls().albumTree->visualRect(node).center();
    }

    // Drags the record list's entry at row and lets it go at target in the tree's viewport.
    void Drag(int row, QPoint target) {
        QWidget* list = window_->Controls().recordList->viewport();
        QWidget* tree = window_->Controls().albumTree->viewport();
        const QPoint start = RecordCentre(row);
        bool dropped = false;
        // The drag runs its own event loop; the rest of the gesture happens inside it.
        QTimer::singleShot(50, [&] {
            QTest::mouseMove(tree, target - QPoint(0, 2));
            QTest::mouseMove(tree, target);
            QTest::mouseRelease(tree, Qt::LeftButton, {}, target);
            dropped = true;
        });
        QTest::mousePress(list, Qt::LeftButton, {}, start);
        QTest::mouseMove(list, start + QPoint(QApplication::startDragDistance() + 2, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dropped; }));
        QApplication::processEvents();
    }
};

TEST_F(DragAndDrop, DropOnAnAlbumAppendsTheRecord) {
    Drag(2, NodeCentre(0));
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海,雪]", "冬[荒城の月]"));
    // The album was stored collapsed and stays so.
    EXPECT_FALSE(window_->Controls().albumTree->isExpanded(window_->AlbumNodes().index(0, 0)));
    EXPECT_EQ(FindUserItem(Content(), 1)->Tag(), 0);
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

TEST_F(DragAndDrop, DropOnAnEntryAppendsToItsAlbumAndTwiceGivesTwoEntries) {
    Drag(0, NodeCentre(1, 0));
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海]", "冬[荒城の月,春の海]"));
    Drag(0, NodeCentre(1));
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海]", "冬[荒城の月,春の海,春の海]"));
}

TEST_F(DragAndDrop, DropBesideTheNodesAddsNothing) {
    const QPoint empty(10, window_->Controls().albumTree->viewport()->height() - 10);
    ASSERT_FALSE(window_->Controls().albumTree->indexAt(empty).isValid());
    Drag(2, empty);
    EXPECT_THAT(TreeLines(), ElementsAre("日本の歌[春の海]", "冬[荒城の月]"));
}

} // namespace
} // namespace velmo
