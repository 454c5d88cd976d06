// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/data_item.h"
#include "store/data_module.h"
#include "store/vessel.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::test {

// "FF 0A 00 ..." -> bytes; spaces are ignored.
std::vector<std::uint8_t> HexBytes(std::string_view hex);
std::string HexString(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> AsBytes(std::string_view text);

// The database file of a fresh database, and of the fresh database after one record (a.mid) and
// an album (Best) holding it were added: the two reference listings of the file format.
extern const std::vector<std::uint8_t> kFreshDatabase;
extern const std::vector<std::uint8_t> kOneRecordOneAlbum;

// A fresh database as the program builds it: the three vessels and the record template.
void BuildFreshDatabase(TDataModule& container);
// The record a.mid (artist "???", rating 1) and the album Best holding it.
void AddRecordAndAlbum(TDataModule& container);
// Record number: caption "曲 number", rating number % 3, file "number.mid".
void AddNumberedRecord(TDataModule& container, TVessel* records, int number);
// records records, and albums albums of up to 240 entries, some empty: a library written in
// many chunks, some of them larger than a small chunk.
void AddRecordsAndAlbums(TDataModule& container, int records, int albums);

TVessel* FindVessel(const TDataModule& container, std::string_view name);
// Bytes with count bytes at offset replaced by insert.
std::vector<std::uint8_t> Splice(std::vector<std::uint8_t> bytes, std::size_t offset,
                                 std::size_t count, std::span<const std::uint8_t> insert);
// A property as the file holds it: the name as short string, then the value bytes.
std::vector<std::uint8_t> Property(std::string_view name, std::string_view valueHex);
// The position of needle in haystack, or npos.
std::size_t Find(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle);

} // namespace velmo::test
