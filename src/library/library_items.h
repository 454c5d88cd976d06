// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

class Library;

class TCheckStringItem;
class TDataItem;
class TVessel;

// Helpers shared by the library operations.

// The item's ID as the views and the lookups carry it: a data item's number, 0 for any other.
std::int32_t ItemID(const TCheckStringItem& item);

// The first line of the item's text value at position, or "" when it has no lines. The value
// must exist (HasTextValue). Valid until the value changes.
std::string_view FirstLine(const TDataItem& item, std::int32_t position);
bool HasTextValue(const TDataItem& item, std::int32_t position);

// The value of a record's field at a template position: "" unless position is a field
// (non-negative), the item is a data item following "Midi" and it holds a value there.
std::string_view RecordField(const TCheckStringItem& record, std::int32_t position);

// A new data item owned by the database container, added to vessel with AddItem. When the
// vessel's next name is already taken (a database whose counter lags behind its items), the new
// item is taken out again before the error goes on, so no nameless, half-made item is left in
// the vessel; its number stays given out.
TDataItem& AddVesselItem(Library& library, TVessel& vessel);

inline constexpr const char* kRecordTemplate = "Midi";
inline constexpr const char* kAlbumTemplate = "Album";
inline constexpr const char* kFileField = "File";
inline constexpr const char* kArtistField = "Artist";

} // namespace velmo
