// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

class Library;

class RecordListView;
class StatusBarView;

// Rebuilds the list with one entry per marked record, in library order.
void RefreshMidiList(Library& library, RecordListView& list);
// Appends an entry for the last record in library order, marked or not.
void AppendLastMidi(Library& library, RecordListView& list);
// Writes the marked and total counts of albums (panels 3, 4) and records (panels 6, 7).
void ShowCounts(Library& library, StatusBarView& statusBar);

} // namespace velmo
