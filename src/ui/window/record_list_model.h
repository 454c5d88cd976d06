// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/record_list_view.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QSize>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmo {

// The record list's entries as the library hands them over: face and record ID. A caption is
// asked of the library only for the entries a view shows, so a large list keeps no copy of them.
// A rebuild inside a Batch reaches the view as one reset instead of one insertion per entry.
class RecordListModel : public QAbstractListModel, public RecordListView {
    Q_OBJECT

public:
    static constexpr int kDataRole = Qt::UserRole;
    static constexpr int kImageIndexRole = Qt::UserRole + 1;

    explicit RecordListModel(std::unique_ptr<const RecordCaptionSource> captions,
                             QObject* parent = nullptr);

    // The faces of the three ratings, and the size every entry takes in the view.
    void SetImages(std::array<QIcon, 3> faces);
    void SetEntrySize(QSize size);

    void Clear() override;
    void AppendEntry(int imageIndex, std::int32_t data) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    std::int32_t EntryData(int row) const { return ids_.at(static_cast<std::size_t>(row)); }
    QString EntryCaption(int row) const;

    // Holds the view's notifications back until it goes out of scope, then resets the view once.
    class Batch {
    public:
        explicit Batch(RecordListModel& model);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RecordListModel& model_;
    };

    // Entries appended from now on are held back until ShowHeldAppends shows them all as one
    // insertion, which the view lays out once.
    void HoldAppends();
    void ShowHeldAppends();

private:
    struct Entry {
        std::int32_t imageIndex;
        std::int32_t data;
    };

    void Add(const Entry& entry);

    std::unique_ptr<const RecordCaptionSource> captions_;
    // The entries' record IDs and faces side by side, a face in one byte: a face other than the
    // three ratings' is kept as -1, which shows none.
    std::vector<std::int32_t> ids_;
    std::vector<std::int8_t> imageIndexes_;
    std::array<QIcon, 3> faces_;
    QSize entrySize_;
    bool batching_ = false;
    // Entries appended while held, not shown yet.
    std::vector<Entry> held_;
    bool holding_ = false;
};

} // namespace velmo
