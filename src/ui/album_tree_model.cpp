/*
 * Keeps a two-level tree of albums and their entries in nested vectors and serves it to Qt views.
 * An index carries its place in its row and internal id, from which index, parent and NodeAt find
 * the way without pointers to nodes. Outside a Batch, a change is bracketed by Qt's begin and end
 * calls. Inside one, the reset is already open, so the methods alter the vectors silently and
 * queue expansions, which the Batch's destructor sends once the reset has ended.
 */
#include "ui/album_tree_model.h"

#include <stdexcept>

namespace velmo {

namespace {

// An album node's internal id is 0; an entry node's is its album's row + 1.
constexpr quintptr kAlbumLevel = 0;

} // namespace

AlbumTreeModel::AlbumTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void AlbumTreeModel::SetImages(std::vector<QIcon> images) {
    images_ = std::move(images);
    // The nodes keep their place and their expansion; only their pictures change.
    const QList<int> roles{Qt::DecorationRole};
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex album = index(row, 0);
        emit dataChanged(album, album, roles);
        // An album without entries is skipped, since its last row would be -1 and give no valid
        // index.
        if (const int entries = rowCount(album); entries > 0) {
            emit dataChanged(index(0, 0, album), index(entries - 1, 0, album), roles);
        }
    }
}

void AlbumTreeModel::Clear() {
    // The Batch has already begun a reset, so a second one must not start here. Queued expansions
    // are rows of the albums being dropped and go with them.
    if (batching_) {
        albums_.clear();
        pendingExpansions_.clear();
        return;
    }
    beginResetModel();
    albums_.clear();
    endResetModel();
}

AlbumTreeView::AlbumNode AlbumTreeModel::AddAlbumNode(std::string_view text, std::int32_t data) {
    // The row doubles as the node's handle. Albums are appended at the end, so it stays good until
    // Clear.
    const int row = static_cast<int>(albums_.size());
    Album album{Node{QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), data, 0},
                {}};
    if (batching_) {
        albums_.push_back(std::move(album));
        return row;
    }
    // Qt must hear of the new row before the vector grows, as views may still ask for the old
    // count.
    beginInsertRows(QModelIndex(), row, row);
    albums_.push_back(std::move(album));
    endInsertRows();
    return row;
}

void AlbumTreeModel::AddEntryNode(AlbumNode album, std::string_view text, std::int32_t data,
                                  int imageIndex) {
    // The check for negative handles has to precede the cast to size_t, which would turn -1 into a
    // huge number.
    if (album < 0 || album >= static_cast<int>(albums_.size())) {
        throw std::out_of_range("album node");
    }
    auto& entries = albums_[static_cast<std::size_t>(album)].entries;
    Node node{QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), data,
              imageIndex};
    if (batching_) {
        entries.push_back(std::move(node));
        return;
    }
    const int row = static_cast<int>(entries.size());
    beginInsertRows(index(album, 0), row, row);
    entries.push_back(std::move(node));
    endInsertRows();
}

void AlbumTreeModel::ExpandAll(AlbumNode album) {
    if (album < 0 || album >= static_cast<int>(albums_.size())) {
        throw std::out_of_range("album node");
    }
    // The views do not know the new rows until the reset ends, so the request waits.
    if (batching_) {
        pendingExpansions_.push_back(album);
        return;
    }
    emit expandAllRequested(index(album, 0));
}

QModelIndex AlbumTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) {
        return {};
    }
    if (!parent.isValid()) {
        return row < static_cast<int>(albums_.size()) ? createIndex(row, 0, kAlbumLevel)
                                                      : QModelIndex();
    }
    // Entries have no children, and an album row beyond the vector is refused.
    if (parent.internalId() != kAlbumLevel || parent.row() >= static_cast<int>(albums_.size())) {
        return {};
    }
    const auto& entries = albums_[static_cast<std::size_t>(parent.row())].entries;
    // The third entry of album 1 gets row 2 and id 2; the added 1 keeps entries of album 0 apart
    // from albums.
    return row < static_cast<int>(entries.size())
               ? createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1)
               : QModelIndex();
}

QModelIndex AlbumTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kAlbumLevel) {
        return {};
    }
    // Undoes the + 1 of index: id 2 leads back to album row 1.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kAlbumLevel);
}

int AlbumTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(albums_.size());
    }
    if (parent.internalId() != kAlbumLevel || parent.row() >= static_cast<int>(albums_.size())) {
        return 0;
    }
    return static_cast<int>(albums_[static_cast<std::size_t>(parent.row())].entries.size());
}

int AlbumTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

const AlbumTreeModel::Node* AlbumTreeModel::NodeAt(const QModelIndex& index) const {
    if (!index.isValid()) {
        return nullptr;
    }
    if (index.internalId() == kAlbumLevel) {
        if (index.row() >= static_cast<int>(albums_.size())) {
            return nullptr;
        }
        return &albums_[static_cast<std::size_t>(index.row())].node;
    }
    // The entry's row counts within its album, so the album is found first. Both are checked, and
    // an index that outlived its node yields nullptr rather than a read past the end.
    const auto albumRow = static_cast<std::size_t>(index.internalId() - 1);
    if (albumRow >= albums_.size()) {
        return nullptr;
    }
    const auto& entries = albums_[albumRow].entries;
    if (index.row() >= static_cast<int>(entries.size())) {
        return nullptr;
    }
    return &entries[static_cast<std::size_t>(index.row())];
}

QVariant AlbumTreeModel::data(const QModelIndex& index, int role) const {
    const Node* node = NodeAt(index);
    if (node == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return node->text;
    case Qt::DecorationRole:
        // Nodes may carry an image index with no picture behind it, for instance before SetImages;
        // they are shown without one.
        if (node->imageIndex >= 0 && node->imageIndex < static_cast<int>(images_.size())) {
            return images_[static_cast<std::size_t>(node->imageIndex)];
        }
        return {};
    case kDataRole:
        return node->data;
    case kImageIndexRole:
        return node->imageIndex;
    default:
        return {};
    }
}

int AlbumTreeModel::Depth(const QModelIndex& node) {
    // An invalid index also gives 0.
    return node.isValid() && node.parent().isValid() ? 1 : 0;
}

std::int32_t AlbumTreeModel::NodeData(const QModelIndex& node) {
    return node.data(kDataRole).value<std::int32_t>();
}

AlbumTreeModel::Batch::Batch(AlbumTreeModel& model) : model_(model) {
    // The reset opens before the flag is set, so no silent change can precede it. Batches must not
    // be nested: the flag is a plain bool, which the inner one would clear.
    model_.beginResetModel();
    model_.batching_ = true;
    model_.pendingExpansions_.clear();
}

AlbumTreeModel::Batch::~Batch() {
    // The flag falls first, so that listeners reacting to the end of the reset find the model in
    // its normal mode.
    model_.batching_ = false;
    model_.endResetModel();
    // Expansions follow the reset because a view forgets its expanded nodes on one. They are moved
    // to a local list, since a listener that opens another Batch clears the member.
    const std::vector<AlbumNode> expansions = std::move(model_.pendingExpansions_);
    model_.pendingExpansions_.clear();
    for (AlbumNode album : expansions) {
        emit model_.expandAllRequested(model_.index(album, 0));
    }
}

} // namespace velmo
