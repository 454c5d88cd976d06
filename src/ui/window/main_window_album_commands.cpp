// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"
#include "library/marking.h"
#include "session/prompter.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/main_window.h"

#include <QListView>

// The commands on albums and album entries.

namespace velmo {
namespace {

// Changes albums in library_ and then rebuilds the tree from it, so the tree itself is not edited
// here. A node's depth decides what its data means: an album node carries the album's ID, an entry
// node the ID of its record. An entry is therefore addressed by its parent's ID and its own row.
// Commands read these from the selected node before they touch the library, and the refresh comes
// after the change.
constexpr const char* kAlbumTitlePrompt = "アルバムタイトル";
constexpr const char* kDeleteQuestion = "\r\n削除してよろしいですか?";

std::string NodeText(const QModelIndex& node) {
    return node.data().toString().toStdString();
}

// Albums stand at depth 0 and their entries at depth 1. Callers check that the node is valid
// first.
bool IsEntry(const QModelIndex& node) {
    return AlbumTreeModel::Depth(node) == 1;
}

// An album without entries has nothing to open or close and keeps its stored state.
QModelIndexList AlbumsWithEntries(const AlbumTreeModel& tree) {
    QModelIndexList albums;
    for (int row = 0; row < tree.rowCount(); ++row) {
        const QModelIndex album = tree.index(row, 0);
        if (tree.rowCount(album) > 0) {
            albums.push_back(album);
        }
    }
    return albums;
}

} // namespace

// No title or an empty one adds no album, but the tree and the counts are refreshed all the same.
void MainWindow::NewAlbum() {
    const std::optional<std::string> title = prompter_.InputQuery("New", kAlbumTitlePrompt, "");
    const bool created = title && !title->empty();
    if (created) {
        AddAlbum(library_, *title, *albumTreeModel_);
    }
    RefreshAlbumTree();
    ShowCounts();
    // A new album is marked and last in album order, so its node stands last in the tree.
    if (created) {
        // The index is taken after the refresh, as a QModelIndex must not be kept across a change
        // of the model.
        const QModelIndex album = albumTreeModel_->index(albumTreeModel_->rowCount() - 1, 0);
        controls_.albumTree->setCurrentIndex(album);
        controls_.albumTree->scrollTo(album);
    }
}

void MainWindow::EditAlbumNode() {
    const QModelIndex node = controls_.albumTree->Selected();
    if (!node.isValid()) {
        return;
    }
    // This is a record's ID for an entry and an album's ID otherwise, so entries have to leave
    // before RenameAlbum uses it.
    const std::int32_t id = AlbumTreeModel::NodeData(node);
    if (IsEntry(node)) {
        EditMidiProperties(id);
        return;
    }
    if (const std::optional<std::string> title =
            prompter_.InputQuery("変更", kAlbumTitlePrompt, NodeText(node))) {
        RenameAlbum(library_, id, *title);
        RefreshAlbumTree();
    }
}

void MainWindow::DeleteAlbumNode() {
    const QModelIndex node = controls_.albumTree->Selected();
    if (!node.isValid()) {
        return;
    }
    // Everything is read before the question: the tree may be rebuilt while it is open.
    const bool entry = IsEntry(node);
    // The pair names what to delete: the third entry of album 7 gives 7 and 2, album 7 itself
    // gives 7 and -1.
    const std::int32_t album = AlbumTreeModel::NodeData(entry ? node.parent() : node);
    const std::int32_t index = entry ? node.row() : -1;
    if (!prompter_.ConfirmYesNo(NodeText(node) + kDeleteQuestion)) {
        return;
    }
    DeleteAlbumItem(library_, album, index);
    RefreshAlbumTree();
    ShowCounts();
}

// Decided by the source's type alone; a null source, as in a drag from another program, is
// refused.
void MainWindow::AcceptRecordDrag(QObject* source, QPoint, bool& accept) {
    accept = qobject_cast<QListView*>(source) != nullptr;
}

void MainWindow::AddDroppedRecordToAlbum(QObject*, QPoint) {
    QModelIndex target = controls_.albumTree->DropTarget();
    if (!target.isValid()) {
        return;
    }
    // A drop on an entry counts as a drop on the album that holds it.
    if (IsEntry(target)) {
        target = target.parent();
    }
    // The record is the list's focused one; the drag's source and position are not looked at.
    const std::optional<std::int32_t> record = controls_.recordList->FocusedData();
    if (!record) {
        return;
    }
    AddAlbumEntry(library_, AlbumTreeModel::NodeData(target), *record);
    RefreshAlbumTree();
}

void MainWindow::MoveAlbumNodeUp() {
    const QModelIndex node = controls_.albumTree->Selected();
    if (!node.isValid()) {
        return;
    }
    if (IsEntry(node)) {
        // The top entry has nowhere to go, so neither the library nor the tree is touched. Only
        // entries are checked here; an album is passed on wherever it stands.
        if (node.row() == 0) {
            return;
        }
        MoveEntryUp(library_, AlbumTreeModel::NodeData(node.parent()), node.row());
    } else {
        MoveAlbumUp(library_, AlbumTreeModel::NodeData(node));
    }
    RefreshAlbumTree();
}

// Unlike the move up, this has no check for the end of the list: the last entry or album is passed
// on too, and the tree is rebuilt afterwards.
void MainWindow::MoveAlbumNodeDown() {
    const QModelIndex node = controls_.albumTree->Selected();
    if (!node.isValid()) {
        return;
    }
    if (IsEntry(node)) {
        MoveEntryDown(library_, AlbumTreeModel::NodeData(node.parent()), node.row());
    } else {
        MoveAlbumDown(library_, AlbumTreeModel::NodeData(node));
    }
    RefreshAlbumTree();
}

// Only album nodes have children; an entry node's data is a record ID, never an album's.
void MainWindow::RememberAlbumExpanded(const QModelIndex& node) {
    if (node.isValid() && !IsEntry(node)) {
        SetAlbumExpanded(library_, AlbumTreeModel::NodeData(node), 1);
    }
}

// Stores 0 where RememberAlbumExpanded stores 1, and passes over entries for the same reason.
void MainWindow::RememberAlbumCollapsed(const QModelIndex& node) {
    if (node.isValid() && !IsEntry(node)) {
        SetAlbumExpanded(library_, AlbumTreeModel::NodeData(node), 0);
    }
}

void MainWindow::ExpandAllAlbums() {
    controls_.albumTree->ExpandNodes(AlbumsWithEntries(*albumTreeModel_));
}

void MainWindow::CollapseAllAlbums() {
    controls_.albumTree->CollapseNodes(AlbumsWithEntries(*albumTreeModel_));
}

// The choice is kept as marks in the library rather than in the tree, so the refresh is what makes
// it visible.
void MainWindow::ShowAlbumsHoldingRecord() {
    const std::optional<std::int32_t> record = controls_.recordList->SelectedData();
    if (!record) {
        return;
    }
    CheckAlbumsHolding(library_, *record);
    RefreshAlbumTree();
    ShowCounts();
}

void MainWindow::ShowAllAlbums() {
    CheckAllAlbums(library_);
    RefreshAlbumTree();
    ShowCounts();
}

} // namespace velmo
