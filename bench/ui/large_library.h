// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace velmo {

// The shape of a user's large library: one album for every 100 records, 50 entries in each, every
// other album stored as expanded; titles alternate between ASCII and Japanese.
inline constexpr int kRecordsPerAlbum = 100;
inline constexpr int kEntriesPerAlbum = 50;

// Writes into dataFolder the database of such a library of the given number of records, as the
// window would have saved it.
void WriteLargeLibrary(const std::filesystem::path& dataFolder, int records);

} // namespace velmo
