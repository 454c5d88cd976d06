// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace velmo::test {

std::vector<std::uint8_t> HexBytes(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    int pending = -1;
    for (char c : hex) {
        if (c == ' ') {
            continue;
        }
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) {
            throw std::invalid_argument("not a hex digit");
        }
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(pending << 4 | digit));
            pending = -1;
        }
    }
    return bytes;
}

std::string HexString(std::span<const std::uint8_t> bytes) {
    std::string text;
    char buffer[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        text += buffer;
    }
    return text;
}

std::vector<std::uint8_t> AsBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// clang-format off
const std::vector<std::uint8_t> kFreshDatabase = HexBytes(
    // 0: resource marker, type 10
    "FF 0A 00 "
    // 3: resource name TDATAMODULE
    "54 44 41 54 41 4D 4F 44 55 4C 45 00 "
    // 15: memory flags 1030h
    "30 10 "
    // 17: stream size 272
    "10 01 00 00 "
    // 21: TPF0
    "54 50 46 30 "
    // 25: class TDataModule
    "0B 54 44 61 74 61 4D 6F 64 75 6C 65 "
    // 37: name VelmoMidiContainer
    "12 56 65 6C 6D 6F 4D 69 64 69 43 6F 6E 74 61 69 6E 65 72 "
    // 56: Tag = 19
    "03 54 61 67 02 13 "
    // 62: Height = 0
    "06 48 65 69 67 68 74 02 00 "
    // 71: Width = 0
    "05 57 69 64 74 68 02 00 "
    // 79: end of properties
    "00 "
    // 80: TVessel SourceVessel
    "07 54 56 65 73 73 65 6C 0C 53 6F 75 72 63 65 56 65 73 73 65 6C "
    // 101: PublishedID = 0
    "0B 50 75 62 6C 69 73 68 65 64 49 44 02 00 "
    // 115: end of properties, children
    "00 00 "
    // 117: TVessel UserVessel
    "07 54 56 65 73 73 65 6C 0A 55 73 65 72 56 65 73 73 65 6C "
    // 136: PublishedID = 0
    "0B 50 75 62 6C 69 73 68 65 64 49 44 02 00 "
    // 150: end of properties, children
    "00 00 "
    // 152: TVessel TemplateVessel
    "07 54 56 65 73 73 65 6C 0E 54 65 6D 70 6C 61 74 65 56 65 73 73 65 6C "
    // 175: PublishedID = 1
    "0B 50 75 62 6C 69 73 68 65 64 49 44 02 01 "
    // 189: end of properties
    "00 "
    // 190: TDataItem TemplateVessel_1
    "09 54 44 61 74 61 49 74 65 6D 10 54 65 6D 70 6C 61 74 65 56 65 73 73 65 6C 5F 31 "
    // 217: ID = 1
    "02 49 44 02 01 "
    // 222: Template = Midi
    "08 54 65 6D 70 6C 61 74 65 06 04 4D 69 64 69 "
    // 237: TextList
    "08 54 65 78 74 4C 69 73 74 0E "
    // 247: entry: Name = File
    "01 04 4E 61 6D 65 06 04 46 69 6C 65 00 "
    // 260: entry: Name = Artist
    "01 04 4E 61 6D 65 06 06 41 72 74 69 73 74 00 "
    // 275: end of collection
    "00 "
    // 276: BinaryList, empty
    "0A 42 69 6E 61 72 79 4C 69 73 74 0E 00 "
    // 289: end of item properties, children; vessel children; container children
    "00 00 00 00");
// clang-format on

// clang-format off
const std::vector<std::uint8_t> kOneRecordOneAlbum = HexBytes(
    // 0: resource marker, type 10
    "FF 0A 00 "
    // 3: resource name TDATAMODULE
    "54 44 41 54 41 4D 4F 44 55 4C 45 00 "
    // 15: memory flags 1030h
    "30 10 "
    // 17: stream size 566
    "36 02 00 00 "
    // 21: TPF0
    "54 50 46 30 "
    // 25: class TDataModule
    "0B 54 44 61 74 61 4D 6F 64 75 6C 65 "
    // 37: name VelmoMidiContainer
    "12 56 65 6C 6D 6F 4D 69 64 69 43 6F 6E 74 61 69 6E 65 72 "
    // 56: Tag = 19
    "03 54 61 67 02 13 "
    // 62: Height = 0
    "06 48 65 69 67 68 74 02 00 "
    // 71: Width = 0
    "05 57 69 64 74 68 02 00 "
    // 79: end of properties
    "00 "
    // 80: TVessel SourceVessel
    "07 54 56 65 73 73 65 6C 0C 53 6F 75 72 63 65 56 65 73 73 65 6C "
    // 101: PublishedID = 1
    "0B 50 75 62 6C 69 73 68 65 64 49 44 02 01 "
    // 115: end of properties
    "00 "
    // 116: TDataItem SourceVessel_1
    "09 54 44 61 74 61 49 74 65 6D 0E 53 6F 75 72 63 65 56 65 73 73 65 6C 5F 31 "
    // 141: Tag = 1
    "03 54 61 67 02 01 "
    // 147: Caption = a.mid
    "07 43 61 70 74 69 6F 6E 06 05 61 2E 6D 69 64 "
    // 162: ID = 1
    "02 49 44 02 01 "
    // 167: Template = Midi
    "08 54 65 6D 70 6C 61 74 65 06 04 4D 69 64 69 "
    // 182: TextList
    "08 54 65 78 74 4C 69 73 74 0E "
    // 192: entry: Name = File
    "01 04 4E 61 6D 65 06 04 46 69 6C 65 "
    // 204: Strings.Strings = (a.mid)
    "0F 53 74 72 69 6E 67 73 2E 53 74 72 69 6E 67 73 01 06 05 61 2E 6D 69 64 00 "
    // 229: end of entry
    "00 "
    // 230: entry: Name = Artist
    "01 04 4E 61 6D 65 06 06 41 72 74 69 73 74 "
    // 244: Strings.Strings = (???)
    "0F 53 74 72 69 6E 67 73 2E 53 74 72 69 6E 67 73 01 06 03 3F 3F 3F 00 "
    // 267: end of entry, end of collection
    "00 00 "
    // 269: BinaryList, empty
    "0A 42 69 6E 61 72 79 4C 69 73 74 0E 00 "
    // 282: end of record properties, children; vessel children
    "00 00 00 "
    // 285: TVessel UserVessel
    "07 54 56 65 73 73 65 6C 0A 55 73 65 72 56 65 73 73 65 6C "
    // 304: PublishedID = 1
    "0B 50 75 62 6C 69 73 68 65 64 49 44 02 01 "
    // 318: end of properties
    "00 "
    // 319: TDataItem UserVessel_1
    "09 54 44 61 74 61 49 74 65 6D 0C 55 73 65 72 56 65 73 73 65 6C 5F 31 "
    // 342: Caption = Best
    "07 43 61 70 74 69 6F 6E 06 04 42 65 73 74 "
    // 356: ID = 1
    "02 49 44 02 01 "
    // 361: Template = Album
    "08 54 65 6D 70 6C 61 74 65 06 05 41 6C 62 75 6D "
    // 377: TextList, empty
    "08 54 65 78 74 4C 69 73 74 0E 00 "
    // 388: BinaryList, empty
    "0A 42 69 6E 61 72 79 4C 69 73 74 0E 00 "
    // 401: end of album properties
    "00 "
    // 402: TDataItem, unnamed album entry
    "09 54 44 61 74 61 49 74 65 6D 00 "
    // 413: ID = 1
    "02 49 44 02 01 "
    // 418: TextList, empty
    "08 54 65 78 74 4C 69 73 74 0E 00 "
    // 429: BinaryList, empty
    "0A 42 69 6E 61 72 79 4C 69 73 74 0E 00 "
    // 442: end of entry properties, children; album children; vessel children
    "00 00 00 00 "
    // 446: TemplateVessel as in the fresh database
    "07 54 56 65 73 73 65 6C 0E 54 65 6D 70 6C 61 74 65 56 65 73 73 65 6C 0B 50 75 62 6C "
    "69 73 68 65 64 49 44 02 01 00 09 54 44 61 74 61 49 74 65 6D 10 54 65 6D 70 6C 61 74 "
    "65 56 65 73 73 65 6C 5F 31 02 49 44 02 01 08 54 65 6D 70 6C 61 74 65 06 04 4D 69 64 "
    "69 08 54 65 78 74 4C 69 73 74 0E 01 04 4E 61 6D 65 06 04 46 69 6C 65 00 01 04 4E 61 "
    "6D 65 06 06 41 72 74 69 73 74 00 00 0A 42 69 6E 61 72 79 4C 69 73 74 0E 00 00 00 00 "
    // 586: end of container children
    "00");
// clang-format on

void BuildFreshDatabase(TDataModule& container) {
    container.SetTag(19);
    container.SetName("VelmoMidiContainer");
    for (const char* name : {"SourceVessel", "UserVessel", "TemplateVessel"}) {
        (new TVessel(&container))->SetName(name);
    }
    auto* recordTemplate = new TDataItem(&container);
    FindVessel(container, "TemplateVessel")->AddItem(recordTemplate);
    recordTemplate->SetTemplate("Midi");
    recordTemplate->AddText("File", "");
    recordTemplate->AddText("Artist", "");
}

void AddRecordAndAlbum(TDataModule& container) {
    auto* record = new TDataItem(&container);
    FindVessel(container, "SourceVessel")->AddItem(record);
    record->SetTemplate("Midi");
    record->AddText("File", "a.mid");
    record->AddText("Artist", "???");
    record->SetCaption("a.mid");
    record->SetTag(1);

    auto* album = new TDataItem(&container);
    FindVessel(container, "UserVessel")->AddItem(album);
    album->SetTemplate("Album");
    album->SetCaption("Best");
    auto* entry = new TDataItem(&container);
    entry->SetID(record->ID());
    album->Add(entry);
}

void AddNumberedRecord(TDataModule& container, TVessel* records, int number) {
    auto* record = new TDataItem(&container);
    records->AddItem(record);
    record->SetCaption("曲 " + std::to_string(number));
    record->SetTag(number % 3);
    record->AddText("File", std::to_string(number) + ".mid");
}

void AddRecordsAndAlbums(TDataModule& container, int records, int albums) {
    TVessel* recordVessel = FindVessel(container, "SourceVessel");
    TVessel* albumVessel = FindVessel(container, "UserVessel");
    for (int i = 0; i < records; ++i) {
        AddNumberedRecord(container, recordVessel, i);
    }
    for (int a = 0; a < albums; ++a) {
        auto* album = new TDataItem(&container);
        albumVessel->AddItem(album);
        for (int e = 0; e < a % 7 * 40; ++e) {
            auto* entry = new TDataItem(&container);
            album->Add(entry);
            entry->SetID(static_cast<std::uint32_t>(a + e + 1));
        }
    }
}

TVessel* FindVessel(const TDataModule& container, std::string_view name) {
    return dynamic_cast<TVessel*>(container.FindOwnedComponent(name));
}

std::vector<std::uint8_t> Splice(std::vector<std::uint8_t> bytes, std::size_t offset,
                                 std::size_t count, std::span<const std::uint8_t> insert) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), insert.begin(), insert.end());
    return bytes;
}

std::vector<std::uint8_t> Property(std::string_view name, std::string_view valueHex) {
    std::vector<std::uint8_t> bytes = HexBytes(valueHex);
    bytes.insert(bytes.begin(), name.begin(), name.end());
    bytes.insert(bytes.begin(), static_cast<std::uint8_t>(name.size()));
    return bytes;
}

std::size_t Find(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle) {
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return it == haystack.end() ? std::string::npos
                                : static_cast<std::size_t>(it - haystack.begin());
}

} // namespace velmo::test
