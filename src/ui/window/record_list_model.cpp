// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/record_list_model.h"

#include "ui/window/rating_names.h"
#include "ui/window/utf8_texts.h"

#include <QTextDocument>

namespace velmo {
namespace {

// Tips take text that looks like markup for markup; such a title is escaped so that its tip
// shows it as written, spaces included.
QString TipFor(const QString& caption) {
    if (!Qt::mightBeRichText(caption)) {
        return caption;
    }
    return QStringLiteral("<p style='white-space:pre'>") + caption.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace

RecordListModel::RecordListModel(std::unique_ptr<const RecordCaptionSource> captions,
                                 QObject* parent)
    : QAbstractListModel(parent), captions_(std::move(captions)) {}

// Asks the caption source anew on each call; the row must exist, since EntryData reads it through
// at(), which throws otherwise.
QString RecordListModel::EntryCaption(int row) const {
    return Utf8Text(captions_->RecordCaption(EntryData(row)));
}

void RecordListModel::SetImages(std::array<QIcon, 3> faces) {
    faces_ = std::move(faces);
    // An empty list has no last row: index(rowCount() - 1) would be invalid, and dataChanged needs
    // a valid range.
    if (!ids_.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
    }
}

void RecordListModel::SetEntrySize(QSize size) {
    entrySize_ = size;
    if (!ids_.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::SizeHintRole});
    }
}

void RecordListModel::Clear() {
    // Entries still held belong to the old list, so they go too; holding itself stays on if it was
    // on.
    held_.clear();
    // A Batch has already opened a reset, and a second beginResetModel inside it would break Qt's
    // pairing.
    if (batching_) {
        ids_.clear();
        imageIndexes_.clear();
        return;
    }
    beginResetModel();
    ids_.clear();
    imageIndexes_.clear();
    endResetModel();
}

void RecordListModel::Add(const Entry& entry) {
    // Tested before the narrowing to one byte, where 257 would otherwise turn into 1 and show a
    // face.
    const bool aFace = entry.imageIndex >= 0 && entry.imageIndex < static_cast<int>(faces_.size());
    imageIndexes_.push_back(static_cast<std::int8_t>(aFace ? entry.imageIndex : -1));
    ids_.push_back(entry.data);
}

void RecordListModel::AppendEntry(int imageIndex, std::int32_t data) {
    // A batch takes precedence over holding: its entries go straight in, since the reset at its
    // end shows them anyway.
    if (batching_) {
        Add(Entry{imageIndex, data});
        return;
    }
    if (holding_) {
        held_.push_back(Entry{imageIndex, data});
        return;
    }
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    Add(Entry{imageIndex, data});
    endInsertRows();
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const std::size_t row = static_cast<std::size_t>(index.row());
    const Entry entry{imageIndexes_[row], ids_[row]};
    switch (role) {
    case Qt::DisplayRole:
        return EntryCaption(index.row());
    case Qt::ToolTipRole:
        return TipFor(EntryCaption(index.row()));
    case Qt::DecorationRole:
        if (entry.imageIndex >= 0 && entry.imageIndex < static_cast<int>(faces_.size())) {
            return faces_[static_cast<std::size_t>(entry.imageIndex)];
        }
        return {};
    case Qt::AccessibleDescriptionRole:
        // For a face kept as -1 the description is empty, matching the missing picture.
        return RatingDescription(entry.imageIndex);
    case Qt::SizeHintRole:
        return entrySize_.isValid() ? QVariant(entrySize_) : QVariant();
    case kDataRole:
        return entry.data;
    case kImageIndexRole:
        return entry.imageIndex;
    default:
        return {};
    }
}

// Opens the reset that the destructor closes, so Clear and AppendEntry in between change the
// vectors without notices of their own. The flag does not count, so batches must not nest.
RecordListModel::Batch::Batch(RecordListModel& model) : model_(model) {
    model_.beginResetModel();
    model_.batching_ = true;
}

RecordListModel::Batch::~Batch() {
    // Lowered first, because endResetModel signals the views at once and a change made in response
    // must notify for itself.
    model_.batching_ = false;
    model_.endResetModel();
}

void RecordListModel::HoldAppends() {
    holding_ = true;
}

void RecordListModel::ShowHeldAppends() {
    holding_ = false;
    if (held_.empty()) {
        return;
    }
    const int row = rowCount();
    // Both ends are inclusive: with 10 rows shown and 3 held, the new rows are 10 to 12.
    beginInsertRows(QModelIndex(), row, row + static_cast<int>(held_.size()) - 1);
    for (const Entry& entry : held_) {
        Add(entry);
    }
    held_.clear();
    endInsertRows();
}

} // namespace velmo
