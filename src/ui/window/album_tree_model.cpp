// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/album_tree_model.h"

#include "ui/window/rating_names.h"

#include <stdexcept>

namespace velmo {

namespace {

static_assert(sizeof(quintptr) == 8, "an entry's internal id needs 64 bits");

// The internal id of an album's index. An entry's id is never 0, so the id alone tells the two
// levels apart.
constexpr quintptr kAlbumLevel = 0;

// Spreads consecutive album rows over 32 bits (Fibonacci hashing).
constexpr quintptr Scatter(quintptr albumRow) {
    // The unsigned product wraps at 64 bits and its upper half is kept: row 0 gives 0x9E3779B9,
    // row 1 gives 0x3C6EF372.
    return ((albumRow + 1) * 0x9E3779B97F4A7C15ULL) >> 32;
}

// An entry's id names its album: row + 1 in the upper half, which keeps it from being 0, and the
// scattered row in the lower. Album row 1 gives 0x23C6EF372. AlbumRowOf() undoes this, so the two
// must change together.
constexpr quintptr EntryLevel(int albumRow) {
    const auto row = static_cast<quintptr>(albumRow);
    return ((row + 1) << 32) | Scatter(row);
}

} // namespace

AlbumTreeModel::AlbumTreeModel(std::unique_ptr<const RecordCaptionSource> captions, QObject* parent)
    : QAbstractItemModel(parent), captions_(std::move(captions)) {}

void AlbumTreeModel::SetImages(std::vector<QIcon> images) {
    images_ = std::move(images);
    // The nodes keep their place and their expansion; only their pictures change.
    const QList<int> roles{Qt::DecorationRole};
    // Children are reported separately, because one dataChanged covers only indexes under the same
    // parent.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex album = index(row, 0);
        emit dataChanged(album, album, roles);
        if (const int entries = rowCount(album); entries > 0) {
            emit dataChanged(index(0, 0, album), index(entries - 1, 0, album), roles);
        }
    }
}

void AlbumTreeModel::Clear() {
    // Inside a batch the reset is already open, so only the data goes. The pending expansions go
    // too, as they name rows that no longer exist.
    if (batching_) {
        albums_.clear();
        texts_.Clear();
        pendingExpansions_.clear();
        return;
    }
    beginResetModel();
    albums_.clear();
    texts_.Clear();
    endResetModel();
}

AlbumTreeView::AlbumNode AlbumTreeModel::AddAlbumNode(std::string_view text, std::int32_t data) {
    // The row doubles as the node handed back to the caller; it stays right because albums are
    // only appended, until Clear() empties the list.
    const int row = static_cast<int>(albums_.size());
    Album album{Node{data, 0}, texts_.Add(text), {}};
    if (batching_) {
        albums_.push_back(std::move(album));
        return row;
    }
    beginInsertRows(QModelIndex(), row, row);
    albums_.push_back(std::move(album));
    endInsertRows();
    return row;
}

void AlbumTreeModel::AddEntryNode(AlbumNode album, std::int32_t data, int imageIndex) {
    if (album < 0 || album >= static_cast<int>(albums_.size())) {
        throw std::out_of_range("album node");
    }
    auto& entries = albums_[static_cast<std::size_t>(album)].entries;
    Node node{data, imageIndex};
    // Inside a batch the open reset covers the change; row signals must not be sent within it.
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
    // Views cannot use indexes while the model is being reset, so the row is remembered and the
    // batch's destructor makes the request.
    if (batching_) {
        pendingExpansions_.push_back(album);
        return;
    }
    emit expansionsRequested({index(album, 0)});
}

QModelIndex AlbumTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) {
        return {};
    }
    if (!parent.isValid()) {
        return row < static_cast<int>(albums_.size()) ? createIndex(row, 0, kAlbumLevel)
                                                      : QModelIndex();
    }
    // Only albums have children. The row is checked as well, since an index may outlive its album.
    if (parent.internalId() != kAlbumLevel || parent.row() >= static_cast<int>(albums_.size())) {
        return {};
    }
    const auto& entries = albums_[static_cast<std::size_t>(parent.row())].entries;
    return row < static_cast<int>(entries.size()) ? createIndex(row, 0, EntryLevel(parent.row()))
                                                  : QModelIndex();
}

// Gives the row of the album that an entry belongs to, or -1 for an album, an invalid index,
// another model's index or an album that is gone.
int AlbumTreeModel::AlbumRowOf(const QModelIndex& entry) const {
    if (!entry.isValid() || entry.model() != this || entry.internalId() == kAlbumLevel) {
        return -1;
    }
    const quintptr id = entry.internalId();
    // For the id 0x23C6EF372 the upper half is 2, so the row is 1. An upper half of 0 would wrap
    // to a huge number, which the size test below rejects.
    const quintptr row = (id >> 32) - 1;
    if (row >= albums_.size() || id != EntryLevel(static_cast<int>(row))) {
        return -1;
    }
    return static_cast<int>(row);
}

QModelIndex AlbumTreeModel::parent(const QModelIndex& child) const {
    const int albumRow = AlbumRowOf(child);
    return albumRow < 0 ? QModelIndex() : createIndex(albumRow, 0, kAlbumLevel);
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

// Null stands for an invalid or outdated index, which data() answers with an empty value. The
// pointer holds only until the lists next change.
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
    const int albumRow = AlbumRowOf(index);
    if (albumRow < 0) {
        return nullptr;
    }
    const auto& entries = albums_[static_cast<std::size_t>(albumRow)].entries;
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
        // Album captions are stored in texts_; an entry stores only its number, and its caption is
        // fetched from the source each time it is shown.
        if (index.internalId() == kAlbumLevel) {
            return texts_.Text(albums_[static_cast<std::size_t>(index.row())].text);
        }
        return Utf8Text(captions_->RecordCaption(node->data));
    case Qt::DecorationRole:
        // An index without a picture, as before SetImages() is called, shows none.
        if (node->imageIndex >= 0 && node->imageIndex < static_cast<int>(images_.size())) {
            return images_[static_cast<std::size_t>(node->imageIndex)];
        }
        return {};
    case Qt::AccessibleDescriptionRole:
        // An entry's picture is its record's face, one place after the album's disc.
        return AlbumRowOf(index) >= 0 ? RatingDescription(node->imageIndex - 1) : QString();
    case kDataRole:
        return node->data;
    case kImageIndexRole:
        return node->imageIndex;
    default:
        return {};
    }
}

// The header is hidden; without this a screen reader would still read the section number.
QVariant AlbumTreeModel::headerData(int, Qt::Orientation, int) const {
    return {};
}

Qt::ItemFlags AlbumTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // Entries are leaves: the view need not ask them for children.
    if (AlbumRowOf(index) >= 0) {
        flags |= Qt::ItemNeverHasChildren;
    }
    return flags;
}

// 0 is an album or no node at all, 1 an entry.
int AlbumTreeModel::Depth(const QModelIndex& node) {
    return node.isValid() && node.parent().isValid() ? 1 : 0;
}

std::int32_t AlbumTreeModel::NodeData(const QModelIndex& node) {
    // An invalid index yields an empty value, which converts to 0.
    return node.data(kDataRole).value<std::int32_t>();
}

// Opens one reset for the batch's whole life, so that many nodes are added without a signal for
// each. The model must outlive the batch.
AlbumTreeModel::Batch::Batch(AlbumTreeModel& model) : model_(model) {
    model_.beginResetModel();
    model_.batching_ = true;
    model_.pendingExpansions_.clear();
}

AlbumTreeModel::Batch::~Batch() {
    // The order matters: the reset ends first, because views forget their expanded nodes in it,
    // and the expansions are requested after that.
    model_.batching_ = false;
    model_.endResetModel();
    // The list is emptied before the signal goes out, so a receiver that changes the model does
    // not meet old requests.
    const std::vector<AlbumNode> expansions = std::move(model_.pendingExpansions_);
    model_.pendingExpansions_.clear();
    if (expansions.empty()) {
        return;
    }
    QModelIndexList albums;
    albums.reserve(static_cast<qsizetype>(expansions.size()));
    for (AlbumNode album : expansions) {
        albums.push_back(model_.index(album, 0));
    }
    emit model_.expansionsRequested(albums);
}

} // namespace velmo
