// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/record_list_view.h"

#include <cstdint>
#include <string_view>

namespace velmo {

class Library;

class StatusBarView;

// The captions of the records the list shows, read from the library when the list asks.
class LibraryRecordCaptions final : public RecordCaptionSource {
public:
    explicit LibraryRecordCaptions(Library& library) : library_(library) {}

    std::string_view RecordCaption(std::int32_t id) const override;

private:
    Library& library_;
};

// Rebuilds the list with one entry per marked record, in library order.
void RefreshMidiList(Library& library, RecordListView& list);
// Appends an entry for the last record in library order, marked or not.
void AppendLastMidi(Library& library, RecordListView& list);
// Writes the marked and total counts of albums (panels 3, 4) and records (panels 6, 7).
void ShowCounts(Library& library, StatusBarView& statusBar);

} // namespace velmo
