#pragma once

#include "library/album_tree_view.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <cstdint>
#include <vector>

namespace velmo {

// The album tree's nodes as the library hands them over: albums at the top level, their entries
// one level down. A rebuild inside a Batch reaches the view as one reset; the expansions asked
// for meanwhile follow it.
class AlbumTreeModel : public QAbstractItemModel, public AlbumTreeView {
    Q_OBJECT

public:
    static constexpr int kDataRole = Qt::UserRole;
    static constexpr int kImageIndexRole = Qt::UserRole + 1;

    explicit AlbumTreeModel(QObject* parent = nullptr);

    // The node pictures: the album's disc at 0, the faces of the three ratings at 1 to 3.
    void SetImages(std::vector<QIcon> images);

    void Clear() override;
    AlbumNode AddAlbumNode(std::string_view text, std::int32_t data) override;
    void AddEntryNode(AlbumNode album, std::string_view text, std::int32_t data,
                      int imageIndex) override;
    void ExpandAll(AlbumNode album) override;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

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
    // The view expands the node and everything below it.
    void expandAllRequested(const QModelIndex& node);

private:
    struct Node {
        QString text;
        std::int32_t data;
        int imageIndex;
    };
    struct Album {
        Node node;
        std::vector<Node> entries;
    };

    const Node* NodeAt(const QModelIndex& index) const;

    std::vector<Album> albums_;
    std::vector<QIcon> images_;
    std::vector<AlbumNode> pendingExpansions_;
    bool batching_ = false;
};

} // namespace velmo
