// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/marked_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

class TDataItem;
class TVessel;

// The records of SourceVessel by their "File" value, so that finding the record of a file name
// does not compare the name with every record of a large library. The index is built on first
// use and kept in step by the record operations that add and delete; it is built again when the
// vessel, the field's position or the number of records tells it that the library changed some
// other way (loading, or items put in by hand). Each record it gives is checked against the
// library before it is believed. Its library drops it with the container it was built for.
class MidiFileIndex {
public:
    // Builds the index now unless it is in step, so that the next Find need not.
    void Prepare(TVessel& source, std::int32_t position);
    // Goes on building the index by at most `records` more records; true once it is in step.
    bool PrepareSome(TVessel& source, std::int32_t position, int records);
    // The ID of the first record, in library order, whose "File" at position equals fileName,
    // or -1.
    std::int32_t Find(TVessel& source, std::int32_t position, std::string_view fileName);
    // A record just appended to source by the record operations.
    void NoteAdded(TVessel& source, TDataItem& record);
    // A record just detached from source by the record operations.
    void NoteRemoved(TVessel& source);

private:
    bool IsCurrent(const TVessel& source) const { return source_ == &source; }
    bool InStep(const TVessel& source, std::int32_t position) const;
    bool IsComplete() const { return scanned_ == recordCount_; }
    void Begin(TVessel& source, std::int32_t position);
    bool Scan(TVessel& source, int limit);
    bool Continue(TVessel& source, std::int32_t position, int limit);
    std::size_t HashOf(const TDataItem& record) const;
    // HashOf as the table takes it, to place the records again when it grows.
    auto Hasher() const {
        return [this](const TDataItem& record) { return HashOf(record); };
    }

    const TVessel* source_ = nullptr;
    std::int32_t position_ = -1;
    // The number of records the index has seen come and go; another count means it missed some.
    int recordCount_ = -1;
    // How many records, from the first, are in; all of them once scanned equals recordCount_.
    int scanned_ = 0;

    // The records by the hash of their file name: no name is copied, and each one found is
    // compared with the record's own. A detached record stays until a lookup drops it.
    MarkedTable<TDataItem> records_;
};

} // namespace velmo
