// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/album_tree_view.h"
#include "library/record_list_view.h"
#include "ui/window/utf8_texts.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmo {

// The album tree's nodes as the library hands them over: albums at the top level, their entries
// one level down. A rebuild inside a Batch reaches the view as one reset; the expansions asked
// for meanwhile follow it, all at once.
//
// Qt hashes an index as (row << 4) + column + internal id, for its persistent indexes and the
// view's expanded nodes. An album's internal id is 0, so albums hash to their row times 16; an
// entry's carries its album's row + 1 in the upper half and a scattered number of that row in
// the lower one, so that the entries of different albums hash apart in the bits a hash table
// uses, and a large tree costs the same per node as a small one.
class AlbumTreeModel : public QAbstractItemModel, public AlbumTreeView {
    Q_OBJECT

public:
    static constexpr int kDataRole = Qt::UserRole;
    static constexpr int kImageIndexRole = Qt::UserRole + 1;

    // An entry's text is its record's caption as captions gives it when a view asks.
    explicit AlbumTreeModel(std::unique_ptr<const RecordCaptionSource> captions,
                            QObject* parent = nullptr);

    // The node pictures: the album's disc at 0, the faces of the three ratings at 1 to 3.
    void SetImages(std::vector<QIcon> images);

    void Clear() override;
    AlbumNode AddAlbumNode(std::string_view text, std::int32_t data) override;
    void AddEntryNode(AlbumNode album, std::int32_t data, int imageIndex) override;
    void ExpandAll(AlbumNode album) override;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // 0 for an album node, 1 for an entry node.
    static int Depth(const QModelIndex& node);
    static std::int32_t NodeData(const QModelIndex& node);

    class Batch {
    public:
        explicit Batch(AlbumTreeModel& model);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        AlbumTreeModel& model_;
    };

signals:
    // The view expands these album nodes and everything below them, which are entries only.
    void expansionsRequested(const QModelIndexList& albums);

private:
    struct Node {
        std::int32_t data;
        std::int32_t imageIndex;
    };
    struct Album {
        Node node;
        Utf8Texts::Index text;
        std::vector<Node> entries;
    };

    const Node* NodeAt(const QModelIndex& index) const;
    // The album row of an entry's index, or -1 for an album's or a foreign index.
    int AlbumRowOf(const QModelIndex& entry) const;

    std::vector<Album> albums_;
    // The albums' texts, in the order the albums were added.
    Utf8Texts texts_;
    std::unique_ptr<const RecordCaptionSource> captions_;
    std::vector<QIcon> images_;
    std::vector<AlbumNode> pendingExpansions_;
    bool batching_ = false;
};

} // namespace velmo
