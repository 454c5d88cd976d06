// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_prop.h"

#include <cstdint>
#include <string>

namespace velmo {

class Library;

class TDataItem;
class TVessel;

// MIDI records: TDataItems under SourceVessel's root item, found by the component name
// "SourceVessel_<ID>". None of these raise; a missing vessel, record or field does nothing.

TVessel* GetSourceVessel(Library& library);
TVessel* GetUserVessel(Library& library);
TDataItem* FindSourceItem(Library& library, std::int32_t id);
TDataItem* FindUserItem(Library& library, std::int32_t id);

// The position of a field among the text values of the template item, or -1.
std::int32_t GetTemplateIndex(Library& library, const std::string& templateName,
                              const std::string& fieldName);

// Appends a new marked record with the title fileName, artist "???" and rating 1.
void AddMidiData(Library& library, const std::string& fileName);

// The ID of the first record, in library order, whose "File" equals fileName exactly, or -1.
std::int32_t FindMidiFile(Library& library, const std::string& fileName);

// Makes FindMidiFile's lookup ready ahead, so that the first file added later does not wait for
// it: each call takes in at most `records` more records, so a large library is done in short
// steps. True once the lookup is ready.
bool PrepareFindMidiFile(Library& library, int records);

// Fills value from the record and sets value.ID to -1; an unknown ID leaves value untouched.
void ReadMidiData(Library& library, std::int32_t id, TMidiProp& value);

// Writes ID, title, artist and rating into the record (id -1: the last record, keeping its own
// ID). The file name is never written.
void WriteMidiData(Library& library, std::int32_t id, TMidiProp value);

// Takes the record out of the library and every album entry for it out of every album. The
// detached record can still be read by its ID until the container is freed.
void DeleteMidiData(Library& library, std::int32_t id);

} // namespace velmo
