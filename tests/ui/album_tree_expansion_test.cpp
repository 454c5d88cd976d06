// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"
#include "store/data_item.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace velmo {
namespace {

constexpr int kAlbums = 30;

// Album i (from 0, ID i + 1) holds i % 4 entries, is stored expanded when i % 3 is 0 and is
// hidden when i % 7 is 5.
bool HasEntries(int album) {
    return album % 4 != 0;
}
bool Hidden(int album) {
    return album % 7 == 5;
}

class AlbumTreeExpansion : public WindowTest {
protected:
    void SetUp() override {
        std::vector<StoredRecord> records;
        for (int r = 1; r <= 6; ++r) {
            // Appended rather than added up: GCC 12 warns wrongly of overlapping copies otherwise.
            const std::string number = std::to_string(r);
            records.push_back(
                {std::string("r").append(number).append(".mid"), std::string("曲").append(number)});
        }
        std::vector<StoredAlbum> albums;
        for (int a = 0; a < kAlbums; ++a) {
            StoredAlbum album{"アルバム" + std::to_string(a), {}, a % 3 == 0, !Hidden(a)};
            for (int e = 0; e < a % 4; ++e) {
                album.entries.push_back(1 + (a + e) % 6);
            }
            albums.push_back(album);
        }
        StoreLibrary(records, albums);
        Start();
        for (int a = 0; a < kAlbums; ++a) {
            expected_.push_back(a % 3 == 0 ? 1 : 0);
        }
    }

    void Restart() {
        ASSERT_TRUE(RequestClose());
        window_.reset();
        Start();
    }

    // Every album's stored state is the expected one, and the tree shows each shown album open,
    // with its entries as rows below it, exactly when it is stored as expanded.
    void ExpectTreeShowsTheExpectedStoredState() {
        for (int a = 0; a < kAlbums; ++a) {
            EXPECT_EQ(FindUserItem(Content(), a + 1)->Tag(), expected_[static_cast<std::size_t>(a)])
                << "album " << a;
        }
        const AlbumTreeModel& tree = window_->AlbumNodes();
        int shown = 0;
        for (int row = 0; row < tree.rowCount(); ++row, ++shown) {
            const QModelIndex album = tree.index(row, 0);
            const bool stored =
                FindUserItem(Content(), AlbumTreeModel::NodeData(album))->Tag() == 1;
            EXPECT_EQ(window_->Controls().albumTree->isExpanded(album), stored) << "row " << row;
            if (tree.rowCount(album) > 0) {
                const bool entriesShown =
                    window_->Controls().albumTree->indexBelow(album) == tree.index(0, 0, album);
                EXPECT_EQ(entriesShown, stored) << "row " << row;
            }
        }
        EXPECT_EQ(shown, kAlbums - 4);
    }

    // What expand all or collapse all stores: shown albums with entries change, the others not.
    void ExpectAllShownWithEntries(int state) {
        for (int a = 0; a < kAlbums; ++a) {
            if (HasEntries(a) && !Hidden(a)) {
                expected_[static_cast<std::size_t>(a)] = state;
            }
        }
    }

    std::vector<int> expected_;
};

TEST_F(AlbumTreeExpansion, ExpandAllCollapseAllRebuildsAndRestartsShowTheStoredState) {
    ExpectTreeShowsTheExpectedStoredState();

    window_->Controls().expandAllButton->click();
    ExpectAllShownWithEntries(1);
    ExpectTreeShowsTheExpectedStoredState();
    window_->RefreshAlbumTree();
    ExpectTreeShowsTheExpectedStoredState();
    Restart();
    ExpectTreeShowsTheExpectedStoredState();

    window_->Controls().collapseAllButton->click();
    ExpectAllShownWithEntries(0);
    ExpectTreeShowsTheExpectedStoredState();
    window_->RefreshAlbumTree();
    ExpectTreeShowsTheExpectedStoredState();
    Restart();
    ExpectTreeShowsTheExpectedStoredState();

    // The user's own: album 1 opened, then album 2 opened and closed again (rows 1 and 2).
    window_->Controls().albumTree->expand(window_->AlbumNodes().index(1, 0));
    window_->Controls().albumTree->expand(window_->AlbumNodes().index(2, 0));
    window_->Controls().albumTree->collapse(window_->AlbumNodes().index(2, 0));
    expected_[1] = 1;
    expected_[2] = 0;
    ExpectTreeShowsTheExpectedStoredState();
    Restart();
    ExpectTreeShowsTheExpectedStoredState();

    // Expand all twice stores nothing more the second time, and collapsing after it still works.
    window_->Controls().expandAllButton->click();
    window_->Controls().expandAllButton->click();
    window_->Controls().collapseAllButton->click();
    ExpectAllShownWithEntries(0);
    ExpectTreeShowsTheExpectedStoredState();
}

} // namespace
} // namespace velmo
