// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <exception>

namespace velmo {

// How a batch of files ended, for the window to show.
struct ImportEnd {
    // The first record the batch made, 0 for none; played when the request asked for it.
    std::int32_t firstAdded = 0;
    bool playFirst = false;
};

// What the window shows of an import as it goes. Every call comes on the window's thread.
class ImportListener {
public:
    virtual ~ImportListener() = default;

    // False while a box or dialog holds the window: no record is made then, as the window takes
    // no other input either.
    virtual bool MayMakeRecords() = 0;
    // A record was added last in library order; its entry may wait for ShowAddedRecords.
    virtual void RecordAdded() = 0;
    // After a slice of records: the entries and the counts shown, and the record list and the
    // album tree rebuilt when records were replaced since the last rebuild.
    virtual void ShowAddedRecords(bool rebuildViews) = 0;
    // The import's progress changed: it began, found its files, made a slice, or ended.
    virtual void ImportProgressed() = 0;
    // A batch is over, every copy of its records made, or it was stopped.
    virtual void ImportEnded(const ImportEnd& end) = 0;
    // An error escaped the making of a record; the import goes on with the next file.
    virtual void ReportError(std::exception_ptr error) = 0;
};

} // namespace velmo
