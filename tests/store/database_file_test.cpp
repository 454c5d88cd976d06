// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_size_limit.h"
#include "../trickle_source.h"
#include "store/byte_source.h"
#include "store/class_registry.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/store_errors.h"
#include "store/text_list.h"
#include "store/vessel.h"
#include "store_fixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace velmo::test {
namespace {

// Checks that a database of vessels and data items survives the trip between a container and its
// byte stream, and what is left when the stream is damaged. The tests take a reference listing or
// a stream from WriteFresh, alter bytes at known offsets with Splice or change the container in a
// callback, then read the result and compare trees, error texts or the bytes written again. The
// offsets belong to the reference listings, so a change in their layout shifts them. The file
// tests at the end go through a path and add failed writes and writers running at the same moment.
class DatabaseStreamTest : public ::testing::Test {
protected:
    // Records name their classes as text, so the classes are registered before a test reads a
    // stream. This runs ahead of each test in the process, so registering again must do no harm.
    void SetUp() override { RegisterStoreClasses(); }

    // Builds the fresh database in a container of its own, lets change alter it and returns the
    // stream. The callback is a plain function pointer, so a lambda passed here cannot capture;
    // tests that need a value inside it keep it in a static local.
    static std::vector<std::uint8_t> WriteFresh(void (*change)(TDataModule&) = nullptr) {
        TDataModule container(nullptr);
        BuildFreshDatabase(container);
        if (change != nullptr) {
            change(container);
        }
        return WriteDatabaseStream(container);
    }

    // The value bytes that follow the property name in a stream, count of them.
    static std::string ValueAfter(const std::vector<std::uint8_t>& bytes, std::string_view name,
                                  std::size_t count) {
        const std::vector<std::uint8_t> key = Property(name, "");
        const std::size_t at = Find(bytes, key);
        if (at == std::string::npos) {
            return "absent";
        }
        // subspan needs count bytes to be left after the key, so a caller must not ask for more
        // than the stream still holds there.
        const auto value = std::span(bytes).subspan(at + key.size(), count);
        return HexString(value);
    }
};

// gtest accepts only letters, digits and underscores in the names of parameterized tests, so
// "marker only" becomes "marker_only". A case description must hold no other punctuation and must
// differ from the others of its suite.
std::string CaseName(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Gives a property as hex text rather than bytes, so several can be joined with + and turned into
// bytes by one call of HexBytes. The space at the end keeps neighbours apart.
std::string PropertyHex(std::string_view name, std::string_view valueHex) {
    return HexString(Property(name, valueHex)) + " ";
}

TEST_F(DatabaseStreamTest, FreshDatabaseIsTheReferenceListing) {
    // Both sides go through HexString so that a mismatch is shown in full; gtest cuts long
    // containers short when it prints them.
    EXPECT_EQ(HexString(WriteFresh()), HexString(kFreshDatabase));
}

TEST_F(DatabaseStreamTest, RecordAndAlbumAreTheReferenceListing) {
    EXPECT_EQ(HexString(WriteFresh(&AddRecordAndAlbum)), HexString(kOneRecordOneAlbum));
}

// The parameter is a pointer to a listing kept by the fixtures, so the listing is not copied for
// each case.
class ListingRoundTripTest
    : public DatabaseStreamTest,
      public ::testing::WithParamInterface<const std::vector<std::uint8_t>*> {};

TEST_P(ListingRoundTripTest, ReadingAndWritingAgainGivesTheSameBytes) {
    TDataModule container(nullptr);
    ReadDatabaseStream(*GetParam(), container);
    // The container starts without a name and takes that of the root from the stream. It must
    // arrive without a suffix such as _1, or the bytes written again would differ.
    EXPECT_EQ(container.Name(), "VelmoMidiContainer");
    EXPECT_EQ(HexString(WriteDatabaseStream(container)), HexString(*GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Listings, ListingRoundTripTest,
                         ::testing::Values(&kFreshDatabase, &kOneRecordOneAlbum));

TEST_F(DatabaseStreamTest, ReadingRebuildsVesselsTreesAndValues) {
    TDataModule container(nullptr);
    ReadDatabaseStream(kOneRecordOneAlbum, container);

    EXPECT_EQ(container.Tag(), 19);
    ASSERT_EQ(container.ComponentCount(), 7); // 3 vessels, template, record, album, entry
    // Components are kept in the order they were read, and a vessel is followed by the items below
    // it, so SourceVessel_1 stands between the first two vessels.
    EXPECT_EQ(container.Components(0)->Name(), "SourceVessel");
    EXPECT_EQ(container.Components(1)->Name(), "SourceVessel_1");
    EXPECT_EQ(container.Components(2)->Name(), "UserVessel");

    TVessel* source = FindVessel(container, "SourceVessel");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->PublishedID(), 1);
    ASSERT_EQ(source->Items().Count(), 1);
    auto* record = dynamic_cast<TDataItem*>(source->Items().Children(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name(), "SourceVessel_1");
    EXPECT_EQ(record->Caption(), "a.mid");
    EXPECT_EQ(record->Tag(), 1);
    // The listing stores no Checked for this record, so true is the value an item starts with.
    EXPECT_TRUE(record->Checked());
    EXPECT_EQ(record->ID(), 1u);
    EXPECT_EQ(record->Template(), "Midi");
    ASSERT_EQ(record->TextNames().EntryCount(), 2);
    EXPECT_EQ(record->TextNames().NameAt(1), "Artist");
    EXPECT_EQ(record->TextNames().ValueAt(1).Text(), "???\r\n");
    EXPECT_EQ(record->BinaryNames().EntryCount(), 0);

    TVessel* user = FindVessel(container, "UserVessel");
    ASSERT_EQ(user->Items().Count(), 1);
    auto* album = dynamic_cast<TDataItem*>(user->Items().Children(0));
    ASSERT_EQ(album->Count(), 1);
    auto* entry = dynamic_cast<TDataItem*>(album->Children(0));
    EXPECT_EQ(entry->Name(), "");
    EXPECT_EQ(entry->ID(), 1u);
    // For a nested item the stream parent is the item above it. For an item at the top of a vessel
    // it is the vessel itself, not the item that Items() returns.
    EXPECT_EQ(entry->StreamParent(), album);
    EXPECT_EQ(album->StreamParent(), user);

    // The loading state lasts only as long as the read, and it has to be cleared on nested items
    // as well as on the container.
    EXPECT_FALSE(container.IsLoading());
    EXPECT_FALSE(entry->IsLoading());
}

// A value and the bytes expected for it: a type byte, then the number with its low byte first.
// Type 02 is followed by one byte, 03 by two and 04 by four, so 128, which does not fit a signed
// byte, becomes 03 80 00.
struct IntegerCase {
    std::int32_t tag;
    std::string bytes; // "absent" when the property is not written
};

class IntegerEncodingTest : public DatabaseStreamTest,
                            public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerEncodingTest, TagIsWrittenInTheSmallestForm) {
    // A lambda can use a static local without capturing it and so still converts to a function
    // pointer. The value is assigned on the next line and not in an initializer, which would run
    // for the first case only.
    static std::int32_t tag;
    tag = GetParam().tag;
    const auto bytes = WriteFresh([](TDataModule& container) { container.SetTag(tag); });
    const std::string& expected = GetParam().bytes;
    // The expected text goes through HexBytes and HexString to gain the space that HexString puts
    // after the last byte. For "absent" the count is 0: should the property be written after all,
    // ValueAfter returns an empty string and the check still fails.
    EXPECT_EQ(ValueAfter(bytes, "Tag", expected == "absent" ? 0 : HexBytes(expected).size()),
              expected == "absent" ? expected : HexString(HexBytes(expected)));

    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    EXPECT_EQ(container.Tag(), tag);
}

// The values sit on both sides of the limits of the one-byte and two-byte forms. For example -129
// is FF7F in two bytes and is stored as 7F FF, while -128 still fits in one byte as 80. Zero is
// left out of the stream and comes back as the value a container starts with.
INSTANTIATE_TEST_SUITE_P(Boundaries, IntegerEncodingTest,
                         ::testing::Values(IntegerCase{0, "absent"}, IntegerCase{127, "02 7F"},
                                           IntegerCase{-128, "02 80"}, IntegerCase{128, "03 80 00"},
                                           IntegerCase{-129, "03 7F FF"},
                                           IntegerCase{32767, "03 FF 7F"},
                                           IntegerCase{32768, "04 00 80 00 00"},
                                           IntegerCase{-32769, "04 FF 7F FF FF"},
                                           IntegerCase{INT32_MIN, "04 00 00 00 80"}));

TEST_F(DatabaseStreamTest, IdAboveTheSignedRangeKeepsItsBits) {
    const auto bytes = WriteFresh([](TDataModule& container) {
        auto* item = dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"));
        // Taken as a signed 32-bit number, 0xFFFFFFFE is -2, which fits the one-byte form 02 FE.
        // Reading extends the sign again and so gives back the same 32 bits.
        item->SetID(0xFFFFFFFEu);
    });
    EXPECT_EQ(ValueAfter(bytes, "ID", 2), "02 FE ");
    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    EXPECT_EQ(dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"))->ID(),
              0xFFFFFFFEu);
}

// A caption and the start of its stored value. The header runs on into the first bytes of the
// text, which shows where the text begins and how it is encoded.
struct CaptionCase {
    std::string caption;
    std::string header; // tag and length as written
};

class CaptionEncodingTest : public DatabaseStreamTest,
                            public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionEncodingTest, CaptionTakesTheTagItsLengthAndCodePageNeed) {
    static std::string caption;
    caption = GetParam().caption;
    const auto bytes = WriteFresh([](TDataModule& container) {
        dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"))
            ->SetCaption(caption);
    });
    const std::vector<std::uint8_t> header = HexBytes(GetParam().header);
    // As many bytes are compared as the header lists, so long captions need not be spelt out. The
    // read below then checks the whole text.
    EXPECT_EQ(ValueAfter(bytes, "Caption", header.size()), HexString(header));

    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    EXPECT_EQ(dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"))->Caption(),
              caption);
}

std::string Repeat(std::string_view text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// Type 06 has a length of one byte and 0C one of four, so 255 bytes is the most the short form can
// hold: 255 is written as FF, 256 as 00 01 00 00. Type 14 is UTF-8 with a four-byte length, as for
// "Café", where the last letter takes the two bytes C3 A9 and makes the length five.
INSTANTIATE_TEST_SUITE_P(
    Lengths, CaptionEncodingTest,
    ::testing::Values(
        CaptionCase{std::string(255, 'x'), "06 FF 78"},
        CaptionCase{std::string(256, 'x'), "0C 00 01 00 00 78"},
        // 127 kana are 254 bytes in the file but 381 in UTF-8: the file's length decides.
        CaptionCase{Repeat("あ", 127), "06 FE 82 A0"},
        CaptionCase{Repeat("あ", 128), "0C 00 01 00 00 82 A0"},
        CaptionCase{"ｱﾙﾊﾞﾑ", "06 05 B1 D9 CA DE D1"}, CaptionCase{"～", "06 02 81 60"},
        // Text that the code page cannot hold is kept as UTF-8.
        CaptionCase{"Café", "14 05 00 00 00 43 61 66 C3 A9"},
        CaptionCase{"〜", "14 03 00 00 00 E3 80 9C"},
        CaptionCase{"🎵", "14 04 00 00 00 F0 9F 8E B5"}));

TEST_F(DatabaseStreamTest, UnmarkedItemCarriesCheckedFalse) {
    const auto unmarked = WriteFresh([](TDataModule& container) {
        dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"))
            ->SetChecked(false);
    });
    // 08 is the value false and has no bytes after it. An item that is checked has the default
    // value, so nothing is written for it, and the fresh database has no Checked at all.
    EXPECT_EQ(ValueAfter(unmarked, "Checked", 1), "08 ");
    EXPECT_EQ(ValueAfter(WriteFresh(), "Checked", 1), "absent");

    TDataModule container(nullptr);
    ReadDatabaseStream(unmarked, container);
    EXPECT_FALSE(
        dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"))->Checked());
}

TEST_F(DatabaseStreamTest, BinaryValuesAreAlwaysWrittenAndReadBack) {
    const auto bytes = WriteFresh([](TDataModule& container) {
        auto* item = dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"));
        item->BinaryNames().Add("Empty");
        // The bytes include 00 and FF, which would be lost or changed if the value were handled as
        // text anywhere on the way.
        const std::vector<std::uint8_t> data{0x00, 0xFF, 0x10};
        item->BinaryNames().AddNamedValue("Data", &data);
    });
    // The key has the length byte 06 and so cannot match "BinaryList", whose length byte is 0A.
    // The first match is the value of "Empty": type 0A and a four-byte length of zero, written
    // even though there is no data.
    EXPECT_EQ(ValueAfter(bytes, "Binary", 5), "0A 00 00 00 00 ");
    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    auto* item = dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"));
    ASSERT_EQ(item->BinaryNames().EntryCount(), 2);
    EXPECT_EQ(item->BinaryNames().NameAt(0), "Empty");
    EXPECT_TRUE(item->BinaryNames().ValueAt(0).empty());
    EXPECT_EQ(item->BinaryNames().ValueAt(1), (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));
}

TEST_F(DatabaseStreamTest, DeletedRecordIsNotWrittenButStillCounted) {
    TDataModule container(nullptr);
    BuildFreshDatabase(container);
    AddRecordAndAlbum(container);
    TVessel* source = FindVessel(container, "SourceVessel");
    // Remove takes the record out of the vessel's tree, and the writer follows the trees, so its
    // name no longer appears in the stream.
    source->Items().Remove(
        dynamic_cast<TCheckStringItem*>(container.FindOwnedComponent("SourceVessel_1")));
    const auto bytes = WriteDatabaseStream(container);
    EXPECT_EQ(Find(bytes, AsBytes("SourceVessel_1")), std::string::npos);
    // The first PublishedID in the stream is that of SourceVessel. It stays at 1, so after reading
    // the next record gets 2 and the number of the removed one is not given out again.
    EXPECT_EQ(ValueAfter(bytes, "PublishedID", 2), "02 01 ");
}

TEST_F(DatabaseStreamTest, UnnamedAlbumEntriesReadBackWithoutClash) {
    TDataModule source(nullptr);
    BuildFreshDatabase(source);
    AddRecordAndAlbum(source);
    auto* album = dynamic_cast<TDataItem*>(source.FindOwnedComponent("UserVessel_1"));
    // With the entry the album already has, three entries with an empty name share the container.
    // Empty names must be left out of the check for duplicates, or the second one would end the
    // reading.
    for (std::uint32_t id : {7u, 8u}) {
        auto* entry = new TDataItem(&source);
        entry->SetID(id);
        album->Add(entry);
    }
    const auto bytes = WriteDatabaseStream(source);

    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    auto* read = dynamic_cast<TDataItem*>(container.FindOwnedComponent("UserVessel_1"));
    ASSERT_EQ(read->Count(), 3);
    EXPECT_EQ(dynamic_cast<TDataItem*>(read->Children(2))->ID(), 8u);
}

TEST_F(DatabaseStreamTest, ALargeLibraryWrittenInPartsKeepsItsOrder) {
    // Enough records and albums that each vessel is written in parallel parts.
    TDataModule source(nullptr);
    BuildFreshDatabase(source);
    TVessel* records = FindVessel(source, "SourceVessel");
    TVessel* albums = FindVessel(source, "UserVessel");
    // Captions and entry IDs both carry the loop index, so a part put in the wrong place shows at
    // the first index that differs.
    constexpr int kCount = 40000;
    for (int i = 0; i < kCount; ++i) {
        AddNumberedRecord(source, records, i);
        auto* album = new TDataItem(&source);
        albums->AddItem(album);
        auto* entry = new TDataItem(&source);
        album->Add(entry);
        entry->SetID(static_cast<std::uint32_t>(i + 1));
    }
    const auto bytes = WriteDatabaseStream(source);

    TDataModule copy(nullptr);
    ReadDatabaseStream(bytes, copy);
    // The source still holds the name, so the copy was given another one while reading. With the
    // name put back, the two streams can match byte for byte.
    copy.SetName("VelmoMidiContainer");
    const TCheckStringItem& readRecords = FindVessel(copy, "SourceVessel")->Items();
    const TCheckStringItem& readAlbums = FindVessel(copy, "UserVessel")->Items();
    ASSERT_EQ(readRecords.Count(), kCount);
    ASSERT_EQ(readAlbums.Count(), kCount);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(readRecords.Children(i)->Caption(), "曲 " + std::to_string(i));
        ASSERT_EQ(dynamic_cast<TDataItem*>(readAlbums.Children(i)->Children(0))->ID(),
                  static_cast<std::uint32_t>(i + 1));
    }
    // Compared as a plain bool, so a mismatch reports no bytes; the hex text of a stream this long
    // would be of no use in a message.
    EXPECT_TRUE(WriteDatabaseStream(copy) == bytes);
}

TEST_F(DatabaseStreamTest, RoundTripKeepsEverythingTheTreesHold) {
    TDataModule source(nullptr);
    BuildFreshDatabase(source);
    TVessel* records = FindVessel(source, "SourceVessel");
    for (int i = 0; i < 5; ++i) {
        auto* record = new TDataItem(&source);
        records->AddItem(record);
        record->SetCaption("曲 " + std::to_string(i));
        // Over the five records the tag runs 0, 1, 2, 0, 1 and the check mark alternates. Records
        // with and without the stored property stand side by side, so a reader that carried a
        // value over from the record before would be noticed.
        record->SetTag(i % 3);
        record->SetChecked(i % 2 == 0);
        record->AddText("File", "f" + std::to_string(i) + ".mid");
        record->AddText("Artist", "歌手\r\n二行目");
    }
    // Moves the fifth record to the front, so the order of the tree no longer matches the order in
    // which the items were made. The stream has to follow the tree: after reading, child 0 is
    // SourceVessel_5 with the caption "曲 4".
    records->Items().Children(4)->SetIndex(0);
    const auto first = WriteDatabaseStream(source);

    TDataModule copy(nullptr);
    ReadDatabaseStream(first, copy);
    // The suffix goes to the root alone; vessels and records keep their names, since those need to
    // be unique only within their own container.
    EXPECT_EQ(copy.Name(), "VelmoMidiContainer_1"); // the source still holds the name
    copy.SetName("VelmoMidiContainer");
    EXPECT_EQ(HexString(WriteDatabaseStream(copy)), HexString(first));
    const TCheckStringItem& top = FindVessel(copy, "SourceVessel")->Items();
    ASSERT_EQ(top.Count(), 5);
    auto* moved = dynamic_cast<TDataItem*>(top.Children(0));
    EXPECT_EQ(moved->Name(), "SourceVessel_5");
    EXPECT_EQ(moved->Caption(), "曲 4");
    EXPECT_EQ(moved->TextNames().ValueAt(1).Count(), 2);
    EXPECT_EQ(FindVessel(copy, "SourceVessel")->PublishedID(), 5);
}

TEST_F(DatabaseStreamTest, AnyStringTagIsReadAndTheNextWriteUsesTheShortForm) {
    // The artist line of the record listing (at 244: 0F "Strings.Strings" 01 06 03 "???" 00),
    // stored as a long string, a UTF-8 string and a wide string in turn.
    for (const char* line : {"0C 03 00 00 00 3F 3F 3F", "14 03 00 00 00 3F 3F 3F",
                             "12 03 00 00 00 3F 00 3F 00 3F 00"}) {
        SCOPED_TRACE(line);
        // The string inside the list starts at 261: 244 plus 16 bytes for the property name with
        // its length and one byte that opens the list. The five bytes replaced are 06, 03 and the
        // three question marks. In the wide form the 03 counts two-byte units, so six bytes follow
        // it.
        const auto bytes = Splice(kOneRecordOneAlbum, 244 + 17, 5, HexBytes(line));
        TDataModule container(nullptr);
        ReadDatabaseStream(bytes, container);
        EXPECT_EQ(HexString(WriteDatabaseStream(container)), HexString(kOneRecordOneAlbum));
    }
}

TEST_F(DatabaseStreamTest, TextWithBytesThatDecodeToNothingIsWrittenBackUnchanged) {
    // Caption of the record listing (at 147) with a lead byte lacking its trail byte.
    const auto bytes = Splice(kOneRecordOneAlbum, 147, 15, Property("Caption", "06 03 82 20 41"));
    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    // From the signature on: the size field of the spliced input is not the new size.
    const auto written = WriteDatabaseStream(container);
    // The signature starts at 21. The replacement is 13 bytes long where the original caption
    // property had 15, so the size field ahead of the signature fits the written stream but not
    // the spliced one.
    EXPECT_EQ(HexString(std::span(written).subspan(21)), HexString(std::span(bytes).subspan(21)));
}

// One edit of the record listing: the bytes from offset on, count of them, give way to properties,
// which is hex text. The replacement may have another length, as the reader does not check the
// size field.
struct KeptFormCase {
    std::string what;
    std::size_t offset; // of the bytes replaced in the record listing
    std::size_t count;
    std::string properties;

    // gtest finds this function through the type of its argument and prints the parameter with it.
    // Without it a failure message would show the raw bytes of the object.
    friend void PrintTo(const KeptFormCase& formCase, std::ostream* out) { *out << formCase.what; }
};

class KeptFormTest : public DatabaseStreamTest,
                     public ::testing::WithParamInterface<KeptFormCase> {};

// ED 40 is a kanji of the NEC-selected rows that CP932 writes as its IBM bytes FA 5C. Whatever
// form a text comes in, a copy of a copy has the bytes of the first copy, and keeps ED 40.
TEST_P(KeptFormTest, ACopyOfACopyHasTheFirstCopysBytes) {
    const auto bytes = Splice(kOneRecordOneAlbum, GetParam().offset, GetParam().count,
                              HexBytes(GetParam().properties));
    // The container is gone when copy returns, so the next read finds the root name free and keeps
    // it as it is. Were it still taken, the second copy would get a suffix and differ from the
    // first.
    auto copy = [](const std::vector<std::uint8_t>& from) {
        TDataModule container(nullptr);
        ReadDatabaseStream(from, container);
        return WriteDatabaseStream(container);
    };
    // The first copy is not compared with the input, because a string in the long form 0C may come
    // out in the short form. From the first copy on the bytes must no longer change.
    const auto first = copy(bytes);
    EXPECT_EQ(HexString(copy(first)), HexString(first));
    EXPECT_NE(Find(first, HexBytes("ED 40")), std::string::npos);
    EXPECT_EQ(Find(first, HexBytes("FA 5C")), std::string::npos);
}

// The offsets belong to the record listing: caption at 147 with 15 bytes, ID at 162 with 5,
// template at 167 with 15, first text name at 193 with 11, its lines at 204 with 25, binary list
// at 269 with 13. Neighbours add up, so 162 with 20 covers ID and template, and 193 with 36 covers
// name and lines.
INSTANTIATE_TEST_SUITE_P(
    Forms, KeptFormTest,
    ::testing::Values(
        KeptFormCase{"a caption as written", 147, 15, PropertyHex("Caption", "06 02 ED 40")},
        KeptFormCase{"a long caption", 147, 15, PropertyHex("Caption", "0C 02 00 00 00 ED 40")},
        KeptFormCase{"a template as written", 167, 15, PropertyHex("Template", "06 02 ED 40")},
        KeptFormCase{"a long template", 167, 15, PropertyHex("Template", "0C 02 00 00 00 ED 40")},
        KeptFormCase{"a template before the number", 162, 20,
                     PropertyHex("Template", "06 02 ED 40") + PropertyHex("ID", "02 01")},
        KeptFormCase{"a text name as written", 193, 11, PropertyHex("Name", "06 02 ED 40")},
        KeptFormCase{"a long text name", 193, 11, PropertyHex("Name", "0C 02 00 00 00 ED 40")},
        KeptFormCase{"a line as written", 204, 25,
                     PropertyHex("Strings.Strings", "01 06 02 ED 40 00")},
        KeptFormCase{"a long line", 204, 25,
                     PropertyHex("Strings.Strings", "01 0C 02 00 00 00 ED 40 00")},
        KeptFormCase{"lines before the name", 193, 36,
                     PropertyHex("Strings.Strings", "01 06 02 ED 40 06 01 61 00") +
                         PropertyHex("Name", "06 02 ED 40")},
        KeptFormCase{"a binary value name", 269, 13,
                     PropertyHex("BinaryList", "0E 01 " + PropertyHex("Name", "06 02 ED 40") +
                                                   PropertyHex("Binary", "0A 00 00 00 00") +
                                                   "00 00")}),
    [](const auto& testInfo) { return CaseName(testInfo.param.what); });

TEST_F(DatabaseStreamTest, WideStringsDecodeSurrogatePairs) {
    // Caption "あ😀" as 0x12 with three UTF-16 units, in place of "a.mid" at 147.
    const auto bytes = Splice(kOneRecordOneAlbum, 147, 15,
                              Property("Caption", "12 03 00 00 00 42 30 3D D8 00 DE"));
    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    EXPECT_EQ(dynamic_cast<TDataItem*>(container.FindOwnedComponent("SourceVessel_1"))->Caption(),
              "あ😀");
}

TEST_F(DatabaseStreamTest, SizeFieldAndResourceNameAreNotChecked) {
    auto bytes = kFreshDatabase;
    // The size field takes the four bytes from 17 to 20, just ahead of the signature. The second
    // variant has both changes and is six bytes shorter, as the name of 11 bytes gives way to
    // "OTHER".
    bytes[17] = 0x99;
    const auto renamed = Splice(bytes, 3, 11, AsBytes("OTHER"));
    for (const auto& variant : {bytes, renamed}) {
        TDataModule container(nullptr);
        ReadDatabaseStream(variant, container);
        EXPECT_EQ(container.ComponentCount(), 4);
    }
}

TEST_F(DatabaseStreamTest, RootNameIsMadeUniqueAmongDataModules) {
    TDataModule first(nullptr);
    ReadDatabaseStream(kFreshDatabase, first);
    TDataModule second(nullptr);
    // The first container is alive and holds the name, so the newcomer gets the suffix and the
    // holder is left as it is.
    ReadDatabaseStream(kFreshDatabase, second);
    EXPECT_EQ(first.Name(), "VelmoMidiContainer");
    EXPECT_EQ(second.Name(), "VelmoMidiContainer_1");
}

TEST_F(DatabaseStreamTest, ReadingIntoAUsedContainerRenamesItAndClashes) {
    TDataModule container(nullptr);
    ReadDatabaseStream(kFreshDatabase, container);
    try {
        // The root is named before its components are read, and the container's own present name
        // counts as taken. So it becomes VelmoMidiContainer_1 even though the reading then fails
        // on the first vessel, and the four components from the first read stay.
        ReadDatabaseStream(kFreshDatabase, container);
        FAIL() << "a second read into the same container succeeded";
    } catch (const EComponentError& error) {
        EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名 SourceVessel はすでに使われています");
    }
    EXPECT_EQ(container.Name(), "VelmoMidiContainer_1");
    EXPECT_EQ(container.ComponentCount(), 4);
}

struct HeaderCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

class BadHeaderTest : public DatabaseStreamTest,
                      public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(BadHeaderTest, FailsWithInvalidFormatAndLeavesTheContainerAlone) {
    TDataModule container(nullptr);
    try {
        ReadDatabaseStream(GetParam().bytes, container);
        FAIL() << "read succeeded";
    } catch (const EInvalidStreamFormat& error) {
        EXPECT_STREQ(error.what(), "不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ");
    }
    // The header is checked before the container is touched, so after this error it can be used as
    // if no read had been tried.
    EXPECT_EQ(container.Name(), "");
    EXPECT_EQ(container.ComponentCount(), 0);
}

std::vector<std::uint8_t> NoNulInResourceName() {
    // Marker and type take 3 bytes and the letters 76 more, which puts the NUL at offset 79. What
    // follows the name in the fresh listing, from offset 15 on, is kept as it is, so the name is
    // the part that fails.
    std::vector<std::uint8_t> bytes = HexBytes("FF 0A 00");
    bytes.insert(bytes.end(), 76, 'A');
    bytes.push_back(0); // at offset 79, beyond the header probe
    bytes.insert(bytes.end(), kFreshDatabase.begin() + 15, kFreshDatabase.end());
    return bytes;
}

// Offset 0 holds the marker, 1 and 2 the type, and the name starts at 3. The empty stream and the
// single marker byte end inside the header and must give this format error, not the read error
// that a cut further on gives.
INSTANTIATE_TEST_SUITE_P(
    Headers, BadHeaderTest,
    ::testing::Values(HeaderCase{"empty", {}}, HeaderCase{"marker only", HexBytes("FF")},
                      HeaderCase{"wrong marker", Splice(kFreshDatabase, 0, 1, HexBytes("FE"))},
                      HeaderCase{"wrong type", Splice(kFreshDatabase, 1, 2, HexBytes("0A 01"))},
                      HeaderCase{"name without NUL", NoNulInResourceName()}),
    [](const auto& testInfo) { return CaseName(testInfo.param.what); });

TEST_F(DatabaseStreamTest, WrongSignatureIsAReadErrorBeforeAnythingIsRead) {
    TDataModule container(nullptr);
    try {
        // The 21 bytes ahead of the signature are intact, so it is the signature that fails. The
        // message is the same as for a bad header but the type is EReadError, so a caller that
        // tells the two apart has to go by the type.
        ReadDatabaseStream(Splice(kFreshDatabase, 21, 4, AsBytes("TPF1")), container);
        FAIL() << "read succeeded";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ");
    }
    EXPECT_EQ(container.Name(), "");
}

TEST_F(DatabaseStreamTest, EveryTruncationFailsAndKeepsOnlyCompleteRecords) {
    // Cuts at each length short of the whole listing, so that some fall inside names, lengths and
    // values and some exactly between two records.
    for (std::size_t length = 0; length < kOneRecordOneAlbum.size(); ++length) {
        SCOPED_TRACE(length);
        TDataModule container(nullptr);
        const std::span<const std::uint8_t> cut(kOneRecordOneAlbum.data(), length);
        // The base class is expected here because the type depends on the cut: one inside the
        // header gives EInvalidStreamFormat, a later one EReadError.
        EXPECT_THROW(ReadDatabaseStream(cut, container), EStoreError);
        // A vessel stays only when its record, with its whole tree, was read.
        const bool sourceComplete = length > 284;
        // The limits are the offsets of the last byte of each vessel's record, the zero that
        // closes its children. For SourceVessel, 284 bytes stop just before that zero and 285
        // include it, hence the strict comparison.
        const bool userComplete = length > 445;
        const bool templateComplete = length > 585;
        EXPECT_EQ(FindVessel(container, "SourceVessel") != nullptr, sourceComplete);
        EXPECT_EQ(FindVessel(container, "UserVessel") != nullptr, userComplete);
        EXPECT_EQ(FindVessel(container, "TemplateVessel") != nullptr, templateComplete);
        // A vessel counts together with what hangs below it: SourceVessel and its record make 2,
        // UserVessel with album and entry 3, TemplateVessel with its item 2. So a cut at 300
        // leaves 2 components and one at 500 leaves 5.
        EXPECT_EQ(container.ComponentCount(),
                  (sourceComplete ? 2 : 0) + (userComplete ? 3 : 0) + (templateComplete ? 2 : 0));
        // The loading state must be cleared when the reading ends in an error too.
        EXPECT_FALSE(container.IsLoading());
    }
}

TEST_F(DatabaseStreamTest, TruncationMessageIsTheReadError) {
    TDataModule container(nullptr);
    try {
        // The signature takes the bytes 21 to 24, so the first 24 bytes lack its last one. The
        // header passes and the reading then runs out of data.
        ReadDatabaseStream(std::span(kFreshDatabase).first(24), container);
        FAIL() << "read succeeded";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "ｽﾄﾘｰﾑからの読み込みｴﾗｰ");
    }
}

TEST_F(DatabaseStreamTest, UnknownClassNamesTheClassAndKeepsWhatCameBefore) {
    // The third vessel record becomes a class nobody registered.
    const auto bytes = Splice(kFreshDatabase, 152, 8, HexBytes("04 54 46 6F 6F")); // "TFoo"
    TDataModule container(nullptr);
    try {
        ReadDatabaseStream(bytes, container);
        FAIL() << "read succeeded";
    } catch (const EClassNotFound& error) {
        EXPECT_STREQ(error.what(), "ｸﾗｽ TFoo が見つかりません");
    }
    // The class is looked up when its record starts, at which point the two vessels before it are
    // complete. They stay, and nothing is left of the third.
    EXPECT_NE(FindVessel(container, "SourceVessel"), nullptr);
    EXPECT_NE(FindVessel(container, "UserVessel"), nullptr);
    EXPECT_EQ(container.ComponentCount(), 2);
}

TEST_F(DatabaseStreamTest, ClassNamesMatchIgnoringCase) {
    // The eight bytes at 152 are the class name of the third vessel record with its length byte.
    // The length stays 7; only the letter case differs from the registered name.
    const auto bytes = Splice(kFreshDatabase, 152, 8, AsBytes("\x07tvESSEL"));
    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    EXPECT_NE(FindVessel(container, "TemplateVessel"), nullptr);
}

// One property of the fresh listing replaced by a faulty one. Where a string claims 7FFFFFFF
// bytes, or a wide one FFFFFFFF units, the stream cannot hold it and the end of the data is
// reported. Where Height is given as a string, the type alone is wrong, and that is reported
// whatever length the string claims.
struct PropertyErrorCase {
    const char* what;
    std::size_t offset; // where the replaced property starts in the fresh listing
    std::size_t count;  // its length
    std::vector<std::uint8_t> replacement;
    const char* message;
    const char* english; // what velmo-tool gives beside the message
};

class PropertyErrorTest : public DatabaseStreamTest,
                          public ::testing::WithParamInterface<PropertyErrorCase> {};

// The error met at a property is raised again as an EReadError with component and property in
// front of the cause. Inside a collection this happens twice: the entry's error, which names the
// class TTextList, is wrapped once more by the TextList property of the item. The component goes
// by the name already read, although its record is never completed.
TEST_P(PropertyErrorTest, IsWrappedWithComponentAndPropertyName) {
    const PropertyErrorCase& c = GetParam();
    TDataModule container(nullptr);
    try {
        ReadDatabaseStream(Splice(kFreshDatabase, c.offset, c.count, c.replacement), container);
        FAIL() << "read succeeded";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.English(), c.english);
    }
}

// Offsets in the fresh listing: 62 container "Height" (9 bytes), 101 "PublishedID" of
// SourceVessel (14), 217 "ID" of the template (5), 248 "Name" of its first text entry (11).
INSTANTIATE_TEST_SUITE_P(
    Errors, PropertyErrorTest,
    ::testing::Values(
        PropertyErrorCase{
            "unknown", 62, 9, Property("Colour", "02 00"),
            "VelmoMidiContainer.Colour の読み込み中のｴﾗｰ: ﾌﾟﾛﾊﾟﾃｨが存在しません",
            "error reading VelmoMidiContainer.Colour: a property that does not exist"},
        PropertyErrorCase{"wrong tag", 62, 9, Property("Tag", "06 01 41"),
                          "VelmoMidiContainer.Tag の読み込み中のｴﾗｰ: 不正なﾌﾟﾛﾊﾟﾃｨの値です",
                          "error reading VelmoMidiContainer.Tag: an invalid property value"},
        PropertyErrorCase{"read only", 101, 14, Property("Items", "02 00"),
                          "SourceVessel.Items の読み込み中のｴﾗｰ: ﾌﾟﾛﾊﾟﾃｨは書き込み禁止です",
                          "error reading SourceVessel.Items: a read-only property"},
        PropertyErrorCase{"path through a value", 101, 14, Property("Tag.Value", "02 00"),
                          "SourceVessel.Tag.Value の読み込み中のｴﾗｰ: 不正なﾌﾟﾛﾊﾟﾃｨのﾊﾟｽです",
                          "error reading SourceVessel.Tag.Value: an invalid property path"},
        PropertyErrorCase{"path through nothing", 101, 14, Property("Foo.Bar", "02 00"),
                          "SourceVessel.Foo.Bar の読み込み中のｴﾗｰ: ﾌﾟﾛﾊﾟﾃｨが存在しません",
                          "error reading SourceVessel.Foo.Bar: a property that does not exist"},
        PropertyErrorCase{"defined with wrong tag", 101, 14, Property("PublishedID", "08"),
                          "SourceVessel.PublishedID の読み込み中のｴﾗｰ: 不正なﾌﾟﾛﾊﾟﾃｨの値です",
                          "error reading SourceVessel.PublishedID: an invalid property value"},
        PropertyErrorCase{"checked as a number", 217, 5, Property("Checked", "02 01"),
                          "TemplateVessel_1.Checked の読み込み中のｴﾗｰ: 不正なﾌﾟﾛﾊﾟﾃｨの値です",
                          "error reading TemplateVessel_1.Checked: an invalid property value"},
        PropertyErrorCase{"collection given a list", 217, 5, Property("TextList", "01 00"),
                          "TemplateVessel_1.TextList の読み込み中のｴﾗｰ: 不正なﾌﾟﾛﾊﾟﾃｨの値です",
                          "error reading TemplateVessel_1.TextList: an invalid property value"},
        PropertyErrorCase{"inside a collection entry", 248, 11, Property("Colour", "06 00"),
                          "TemplateVessel_1.TextList の読み込み中のｴﾗｰ: TTextList.Colour "
                          "の読み込み中のｴﾗｰ: ﾌﾟﾛﾊﾟﾃｨが存在しません",
                          "error reading TemplateVessel_1.TextList: error reading "
                          "TTextList.Colour: a property that does not exist"},
        PropertyErrorCase{"lines without list start", 248, 11, Property("Strings.Strings", "06 00"),
                          "TemplateVessel_1.TextList の読み込み中のｴﾗｰ: TTextList.Strings.Strings "
                          "の読み込み中のｴﾗｰ: 不正なﾌﾟﾛﾊﾟﾃｨの値です",
                          "error reading TemplateVessel_1.TextList: error reading "
                          "TTextList.Strings.Strings: an invalid property value"},
        PropertyErrorCase{"integer given a long string", 62, 9,
                          Property("Height", "0C FF FF FF FF"),
                          "VelmoMidiContainer.Height の読み込み中のｴﾗｰ: 不正なﾌﾟﾛﾊﾟﾃｨの値です",
                          "error reading VelmoMidiContainer.Height: an invalid property value"},
        PropertyErrorCase{"string past the end", 217, 5, Property("Caption", "0C FF FF FF 7F 41"),
                          "TemplateVessel_1.Caption の読み込み中のｴﾗｰ: ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
                          "error reading TemplateVessel_1.Caption: the file ends too early"},
        PropertyErrorCase{"wide string past the end", 217, 5,
                          Property("Template", "12 FF FF FF FF 41"),
                          "TemplateVessel_1.Template の読み込み中のｴﾗｰ: ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
                          "error reading TemplateVessel_1.Template: the file ends too early"}),
    [](const auto& testInfo) { return CaseName(testInfo.param.what); });

TEST_F(DatabaseStreamTest, UnnamedComponentIsNamedByItsClassInErrors) {
    // The album entry of the record listing (at 413: "ID") gets an unknown property.
    const auto bytes = Splice(kOneRecordOneAlbum, 413, 5, Property("Colour", "02 00"));
    TDataModule container(nullptr);
    try {
        ReadDatabaseStream(bytes, container);
        FAIL() << "read succeeded";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "TDataItem.Colour の読み込み中のｴﾗｰ: ﾌﾟﾛﾊﾟﾃｨが存在しません");
    }
    // The album was being read: it is gone with its vessel.
    EXPECT_EQ(FindVessel(container, "UserVessel"), nullptr);
    EXPECT_NE(container.FindOwnedComponent("SourceVessel_1"), nullptr);
}

TEST_F(DatabaseStreamTest, BadComponentNamesAreComponentErrors) {
    TDataModule invalid(nullptr);
    try {
        // The 11 bytes at 125 are the name UserVessel with its length. The literal is in two parts
        // because a hex escape takes in all the hex digits that follow, and 1abc consists of such
        // digits.
        ReadDatabaseStream(Splice(kFreshDatabase, 125, 11,
                                  AsBytes("\x04"
                                          "1abc")),
                           invalid);
        FAIL() << "read succeeded";
    } catch (const EComponentError& error) {
        EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名に ''1abc'' は使えません");
    }
    // What remains is SourceVessel, read before; the component whose name was refused does not
    // stay in the container.
    EXPECT_EQ(invalid.ComponentCount(), 1);

    TDataModule duplicate(nullptr);
    try {
        // The length 0C is 12, that of sourceVESSEL. Names clash without regard to letter case,
        // and the message gives the spelling of the newcomer, not of the holder.
        ReadDatabaseStream(Splice(kFreshDatabase, 125, 11, AsBytes("\x0CsourceVESSEL")), duplicate);
        FAIL() << "read succeeded";
    } catch (const EComponentError& error) {
        EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名 sourceVESSEL はすでに使われています");
    }
    EXPECT_EQ(duplicate.ComponentCount(), 1);

    // The component that took the name again is freed as its own reading fails: the name is
    // still what is reported, as it was met first.
    const auto brokenOff =
        Splice(kFreshDatabase, 125, kFreshDatabase.size() - 125, AsBytes("\x0CsourceVESSEL\x03Ta"));
    // This stream ends in a property name that claims three letters and has two, "Ta", so the
    // taken name and the end of the data compete as the error to report.
    TDataModule failing(nullptr);
    try {
        ReadDatabaseStream(brokenOff, failing);
        FAIL() << "read succeeded";
    } catch (const EComponentError& error) {
        EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名 sourceVESSEL はすでに使われています");
    }
    EXPECT_EQ(failing.ComponentCount(), 1);

    // One that took the name again and then renames itself by its own Name property still ends
    // the reading, and what was read before it is a database that reads back.
    const auto renamed = Splice(Splice(kFreshDatabase, 125, 11, AsBytes("\x0CsourceVESSEL")), 138,
                                0, Property("Name", "06 05 4F 74 68 65 72"));
    // The name with its length takes 13 bytes from 125 on, so the vessel's properties start at
    // 138. There a Name property with the value "Other" is put in ahead of the rest.
    TDataModule partial(nullptr);
    try {
        ReadDatabaseStream(renamed, partial);
        FAIL() << "read succeeded";
    } catch (const EComponentError& error) {
        EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名 sourceVESSEL はすでに使われています");
    }
    EXPECT_EQ(partial.ComponentCount(), 1);
    EXPECT_EQ(partial.FindOwnedComponent("Other"), nullptr);
    TDataModule again(nullptr);
    // Writing what is left and reading it back would fail or give another count if the refused
    // component were still in the tree or its name still in use.
    ReadDatabaseStream(WriteDatabaseStream(partial), again);
    EXPECT_EQ(again.ComponentCount(), 1);
}

// Thousands of records, whose names are checked and indexed all at once at the end of reading:
// every one is found by its name in any letter case, and a name taken again deep in the stream
// is reported as at once, with the container holding only what came before it, also when the
// stream breaks off later.
TEST_F(DatabaseStreamTest, ManyRecordsAreFoundByNameAndALateDuplicateEndsTheReading) {
    TDataModule source(nullptr);
    BuildFreshDatabase(source);
    TVessel* records = FindVessel(source, "SourceVessel");
    constexpr int kRecords = 5000;
    for (int i = 1; i <= kRecords; ++i) {
        auto* record = new TDataItem(&source);
        records->AddItem(record);
        // Replaces the name that AddItem gave. The numbers run from 10001 to 15000, so the names
        // have one length and can be exchanged in the stream without touching their length bytes.
        record->SetName("Record_" + std::to_string(10000 + i));
    }
    const auto bytes = WriteDatabaseStream(source);

    TDataModule whole(nullptr);
    ReadDatabaseStream(bytes, whole);
    ASSERT_EQ(whole.ComponentCount(), source.ComponentCount());
    for (int i = 1; i <= kRecords; ++i) {
        const std::string name = "RECORD_" + std::to_string(10000 + i);
        // The name sought is in capitals while the stored one is not, so this also shows that the
        // index ignores letter case. The stored spelling must survive, as the check of Name shows.
        const TComponent* found = whole.FindOwnedComponent(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->Name(), "Record_" + std::to_string(10000 + i));
    }

    const std::size_t at = Find(bytes, AsBytes("Record_14321"));
    // Both names are 12 letters long. record_11234 clashes with Record_11234, which was read some
    // three thousand records earlier and in another letter case.
    const auto duplicated = Splice(bytes, at, 12, AsBytes("record_11234"));
    int before = 0; // the components read before the one whose name is taken again
    // SourceVessel is component 0 and its records follow in order, so the loop ends at 4321: the
    // vessel and the 4320 records ahead of Record_14321.
    while (whole.Components(before)->Name() != "Record_14321") {
        ++before;
    }
    // The second variant also loses its last 40 bytes, so the reader may run out of data before
    // names are checked. The taken name comes earlier in the stream and must still be the error
    // reported.
    for (const auto& variant :
         {duplicated, Splice(duplicated, duplicated.size() - 40, 40, AsBytes(""))}) {
        TDataModule read(nullptr);
        try {
            ReadDatabaseStream(variant, read);
            FAIL() << "read succeeded";
        } catch (const EComponentError& error) {
            EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名 record_11234 はすでに使われています");
        }
        // Here the vessel that was being read stays, with the records completed before the clash.
        // After a stream that merely breaks off, an unfinished vessel is dropped with its whole
        // tree.
        EXPECT_EQ(read.ComponentCount(), before);
        EXPECT_EQ(read.FindOwnedComponent("record_11234")->Name(), "Record_11234");
        EXPECT_EQ(read.FindOwnedComponent("Record_14320")->Name(), "Record_14320");
        EXPECT_EQ(read.FindOwnedComponent("Record_14322"), nullptr);
    }
}

TEST_F(DatabaseStreamTest, CollectionEntryMayCarryItsPosition) {
    // "01" of the first text entry (at 247) preceded by a position value.
    const auto bytes = Splice(kFreshDatabase, 247, 1, HexBytes("02 00 01"));
    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    auto* item = dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"));
    EXPECT_EQ(item->TextNames().NameAt(0), "File");
}

TEST_F(DatabaseStreamTest, RecordPrefixes) {
    // A child position moves the record: the album entry goes before two others.
    TDataModule source(nullptr);
    BuildFreshDatabase(source);
    AddRecordAndAlbum(source);
    auto* album = dynamic_cast<TDataItem*>(source.FindOwnedComponent("UserVessel_1"));
    for (std::uint32_t id : {7u, 8u}) {
        auto* entry = new TDataItem(&source);
        entry->SetID(id);
        album->Add(entry);
    }
    auto bytes = WriteDatabaseStream(source);
    // The pattern is the start of the record of the entry with ID 8: class name, empty name and ID
    // property. The value 08 at its end sets it apart from the entry with ID 7, whose record is
    // otherwise the same.
    const std::size_t lastEntry =
        Find(bytes, HexBytes("09 54 44 61 74 61 49 74 65 6D 00 02 49 44 02 08"));
    ASSERT_NE(lastEntry, std::string::npos);
    // F2 says that a position follows, here the integer 02 00. The entry comes last in the stream
    // but becomes child 0.
    bytes = Splice(bytes, lastEntry, 0, HexBytes("F2 02 00"));
    {
        TDataModule container(nullptr);
        ReadDatabaseStream(bytes, container);
        auto* read = dynamic_cast<TDataItem*>(container.FindOwnedComponent("UserVessel_1"));
        ASSERT_EQ(read->Count(), 3);
        EXPECT_EQ(dynamic_cast<TDataItem*>(read->Children(0))->ID(), 8u);
    }

    // An inherited record needs a component of that name.
    TDataModule container(nullptr);
    try {
        // The record of UserVessel starts at 117. F1 ahead of it says that a component of that
        // name exists already, but by then the container has read SourceVessel and nothing called
        // UserVessel.
        ReadDatabaseStream(Splice(kFreshDatabase, 117, 0, HexBytes("F1")), container);
        FAIL() << "read succeeded";
    } catch (const EReadError& error) {
        EXPECT_STREQ(error.what(), "'UserVessel' の継承元が存在しません");
    }
}

class NestingTest : public DatabaseStreamTest, public ::testing::WithParamInterface<int> {};

// The template item (depth 2 under the container) with a chain of items nested below it.
TEST_P(NestingTest, RecordsDeeperThan64LevelsAreAReadError) {
    const int nested = GetParam();
    // The first 290 bytes of the fresh listing end after the properties of the template item,
    // where its children would begin. Each record added there is a TDataItem with an empty name
    // and no properties, and it opens one more level.
    std::vector<std::uint8_t> bytes(kFreshDatabase.begin(), kFreshDatabase.begin() + 290);
    const std::vector<std::uint8_t> record = HexBytes("09 54 44 61 74 61 49 74 65 6D 00 00");
    for (int i = 0; i < nested; ++i) {
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // One zero closes the children of each nested item, and three more close those of the template
    // item, its vessel and the container.
    bytes.insert(bytes.end(), static_cast<std::size_t>(nested) + 3, 0x00);
    TDataModule container(nullptr);
    // With the template item at level 2, 62 nested items reach level 64 and pass, and 63 are the
    // first to fail. The case with 100000 must end at the limit too, rather than follow the
    // nesting down until the stack is used up.
    if (2 + nested <= 64) {
        ReadDatabaseStream(bytes, container);
        // Three vessels and the template item make 4, so the case with 62 nested items ends with
        // 66.
        EXPECT_EQ(container.ComponentCount(), 4 + nested);
    } else {
        EXPECT_THROW(ReadDatabaseStream(bytes, container), EReadError);
        EXPECT_EQ(container.ComponentCount(), 2); // the template vessel was being read
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, NestingTest, ::testing::Values(62, 63, 100000));

TEST_F(DatabaseStreamTest, PropertiesOutOfTheirOrderReadTheSame) {
    // The record's "Caption" (147, 15 bytes) ahead of its "Tag" (141, 6), and its first text
    // entry's lines (204, 25) ahead of its "Name" (193, 11).
    auto bytes = kOneRecordOneAlbum;
    // Exchanges two neighbouring blocks: rotate makes the start of the second block the new
    // beginning. The total length stays the same, so after the first exchange, which touches bytes
    // 141 to 161, the offset 193 is still right for the second.
    auto swap = [&](std::size_t first, std::size_t firstCount, std::size_t secondCount) {
        std::rotate(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                    bytes.begin() + static_cast<std::ptrdiff_t>(first + firstCount),
                    bytes.begin() + static_cast<std::ptrdiff_t>(first + firstCount + secondCount));
    };
    swap(141, 6, 15);
    swap(193, 11, 25);
    // Guards against an exchange that changed nothing, in which case the comparison below would
    // prove nothing about the order.
    ASSERT_NE(bytes, kOneRecordOneAlbum);
    TDataModule container(nullptr);
    ReadDatabaseStream(bytes, container);
    // The writer puts the properties in its own order, whatever order they were read in, so the
    // listing comes back.
    EXPECT_EQ(HexString(WriteDatabaseStream(container)), HexString(kOneRecordOneAlbum));
}

// The record of the listing with one record and one album, read from a variant of it.
const TDataItem* ReadRecordOf(const std::vector<std::uint8_t>& bytes, TDataModule& container) {
    ReadDatabaseStream(bytes, container);
    // The variants are edited from offset 141 on, past the record's name, so it is still found by
    // that name. The item belongs to the container, which must outlive the pointer; the result is
    // null if there is no such item.
    return dynamic_cast<TDataItem*>(container.FindOwnedComponent("SourceVessel_1"));
}

struct TextValueCase {
    std::string what;
    std::string properties; // in place of the record's first text value's Name and Strings
    std::string name;
    std::vector<std::string> lines;

    friend void PrintTo(const TextValueCase& textCase, std::ostream* out) { *out << textCase.what; }
};

class TextValueFormTest : public DatabaseStreamTest,
                          public ::testing::WithParamInterface<TextValueCase> {};

// A text value reads the same in the form the writer stores and in every other form.
TEST_P(TextValueFormTest, ReadsItsNameAndLines) {
    TDataModule container(nullptr);
    // The 36 bytes at 193 are the Name property with 11 and the lines with 25. The zero that
    // closes the entry stays in place, so a replacement holds properties and no end mark.
    const TDataItem* record = ReadRecordOf(
        Splice(kOneRecordOneAlbum, 193, 36, HexBytes(GetParam().properties)), container);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->TextList().Count(), 2);
    const TTextList& text = record->TextList().Items(0);
    EXPECT_EQ(text.Name(), GetParam().name);
    const auto lines = text.Strings().Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), GetParam().lines);
    // The second entry is read from the bytes right after the edited one, so it comes out wrong if
    // the reader stops at the wrong place.
    EXPECT_EQ(record->TextList().Items(1).Name(), "Artist");
}

// In "Strings.Strings" 01 opens the list and 00 closes it. When the lines are given twice the
// second list replaces the first, so "b" is gone and "a" remains. In the Japanese case 8B C8 is
// CP932 for 曲, and 88 9F 82 A0 stands for 亜あ.
INSTANTIATE_TEST_SUITE_P(
    Forms, TextValueFormTest,
    ::testing::Values(TextValueCase{"as written",
                                    PropertyHex("Name", "06 04 46 69 6C 65") +
                                        PropertyHex("Strings.Strings", "01 06 01 61 00"),
                                    "File",
                                    {"a"}},
                      TextValueCase{"without a name",
                                    PropertyHex("Strings.Strings", "01 06 01 61 00"),
                                    "",
                                    {"a"}},
                      TextValueCase{"without lines",
                                    PropertyHex("Name", "06 04 46 69 6C 65") +
                                        PropertyHex("Strings.Strings", "01 00"),
                                    "File",
                                    {}},
                      TextValueCase{"Japanese",
                                    PropertyHex("Name", "06 02 8B C8") +
                                        PropertyHex("Strings.Strings", "01 06 04 88 9F 82 A0 00"),
                                    "曲",
                                    {"亜あ"}},
                      TextValueCase{"nine lines",
                                    PropertyHex("Name", "06 01 4E") +
                                        PropertyHex("Strings.Strings",
                                                    "01 06 01 31 06 01 32 06 01 33 06 01 34 06 "
                                                    "01 35 06 01 36 06 01 37 06 01 38 06 01 39 00"),
                                    "N",
                                    {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
                      TextValueCase{"names in another letter case",
                                    PropertyHex("NAME", "06 04 46 69 6C 65") +
                                        PropertyHex("strings.strings", "01 06 01 61 00"),
                                    "File",
                                    {"a"}},
                      TextValueCase{"lines before the name",
                                    PropertyHex("Strings.Strings", "01 06 01 61 00") +
                                        PropertyHex("Name", "06 04 46 69 6C 65"),
                                    "File",
                                    {"a"}},
                      // The second list comes out of the listing's order: its path is looked
                      // up on its own.
                      TextValueCase{"lines given twice",
                                    PropertyHex("Name", "06 04 46 69 6C 65") +
                                        PropertyHex("Strings.Strings", "01 06 01 62 00") +
                                        PropertyHex("Strings.Strings", "01 06 01 61 00"),
                                    "File",
                                    {"a"}},
                      TextValueCase{"long strings",
                                    PropertyHex("Name", "0C 04 00 00 00 46 69 6C 65") +
                                        PropertyHex("Strings.Strings", "01 0C 01 00 00 00 61 00"),
                                    "File",
                                    {"a"}}),
    [](const auto& testInfo) { return CaseName(testInfo.param.what); });

struct ItemHeadCase {
    std::string what;
    std::string properties; // in place of the record's Tag, Caption, ID and Template
    std::int32_t tag;
    std::string caption;
    bool checked;
    std::uint32_t id;
    std::string templateName;

    friend void PrintTo(const ItemHeadCase& headCase, std::ostream* out) { *out << headCase.what; }
};

class ItemHeadFormTest : public DatabaseStreamTest,
                         public ::testing::WithParamInterface<ItemHeadCase> {};

// A record's first properties read the same in the forms the writer stores and in every other
// form, order and letter case, whichever of them comes first.
TEST_P(ItemHeadFormTest, ReadsTheRecordsProperties) {
    TDataModule container(nullptr);
    // The 41 bytes at 141 are Tag with 6, Caption with 15, ID with 5 and Template with 15. The
    // text list comes right after them, so its count of 2 shows that the reader went on at the
    // right byte.
    const TDataItem* record = ReadRecordOf(
        Splice(kOneRecordOneAlbum, 141, 41, HexBytes(GetParam().properties)), container);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Tag(), GetParam().tag);
    EXPECT_EQ(record->Caption(), GetParam().caption);
    EXPECT_EQ(record->Checked(), GetParam().checked);
    EXPECT_EQ(record->ID(), GetParam().id);
    EXPECT_EQ(record->Template(), GetParam().templateName);
    EXPECT_EQ(record->TextList().Count(), 2);
}

// A property left out keeps the value an item starts with: tag 0, no caption, checked, no
// template. Numbers have their low byte first, so 03 34 12 is 0x1234 and 04 FE FF FF FF is -2.
// False can be the single byte 08 or the word after a 07. When Tag is given twice, the later value
// stays.
INSTANTIATE_TEST_SUITE_P(
    Forms, ItemHeadFormTest,
    ::testing::Values(
        ItemHeadCase{"as written",
                     PropertyHex("Tag", "02 01") + PropertyHex("Caption", "06 05 61 2E 6D 69 64") +
                         PropertyHex("ID", "02 01") + PropertyHex("Template", "06 04 4D 69 64 69"),
                     1, "a.mid", true, 1, "Midi"},
        ItemHeadCase{"all five with wide integers",
                     PropertyHex("Tag", "04 FE FF FF FF") + PropertyHex("Caption", "06 02 8B C8") +
                         PropertyHex("Checked", "08") + PropertyHex("ID", "04 00 00 00 80") +
                         PropertyHex("Template", "06 01 54"),
                     -2, "曲", false, 0x80000000u, "T"},
        ItemHeadCase{"only some",
                     PropertyHex("ID", "03 34 12") + PropertyHex("Template", "06 04 4D 69 64 69"),
                     0, "", true, 0x1234, "Midi"},
        ItemHeadCase{"a long caption",
                     PropertyHex("Tag", "02 07") +
                         PropertyHex("Caption", "0C 05 00 00 00 61 2E 6D 69 64") +
                         PropertyHex("ID", "02 03") + PropertyHex("Template", "06 01 54"),
                     7, "a.mid", true, 3, "T"},
        ItemHeadCase{"checked as a word",
                     PropertyHex("Checked", "07 05 46 61 6C 73 65") + PropertyHex("ID", "02 05"), 0,
                     "", false, 5, ""},
        ItemHeadCase{"out of order",
                     PropertyHex("ID", "02 09") + PropertyHex("Tag", "02 04") +
                         PropertyHex("Caption", "06 01 78"),
                     4, "x", true, 9, ""},
        ItemHeadCase{"in another letter case",
                     PropertyHex("TAG", "02 01") + PropertyHex("caption", "06 01 78") +
                         PropertyHex("Id", "02 02"),
                     1, "x", true, 2, ""},
        ItemHeadCase{"a property twice",
                     PropertyHex("Tag", "02 01") + PropertyHex("Tag", "02 02") +
                         PropertyHex("ID", "02 06"),
                     2, "", true, 6, ""}),
    [](const auto& testInfo) { return CaseName(testInfo.param.what); });

// What a read leaves: the error's message, if any, and the container written again.
template <class Source> std::string ReadOutcome(Source&& source) {
    // The container is gone when the function returns, so the root name is free again for the next
    // call. Were it still held, a suffix would make equal reads look different.
    TDataModule container(nullptr);
    std::string message = "read";
    try {
        ReadDatabaseStream(source, container);
    } catch (const EStoreError& error) {
        message = error.what();
    }
    // The container is written after a failed read as well, so that its partial content is
    // compared too. It must therefore be left in a state that can be written.
    return message + " " + std::string(container.Name()) + " " +
           HexString(WriteDatabaseStream(container));
}

TEST_F(DatabaseStreamTest, ReadingAPieceAtATimeGivesWhatReadingFromMemoryGives) {
    // Besides the listings: values longer than what the reader takes from a source at a time,
    // text that needs decoding, properties out of their order, a damaged property.
    const auto large = WriteFresh([](TDataModule& container) {
        auto* item = dynamic_cast<TDataItem*>(container.FindOwnedComponent("TemplateVessel_1"));
        // The two Japanese characters come after 300000 plain ones, so the need to decode the text
        // shows only at the end of a long value.
        item->SetCaption(std::string(300000, 'x') + "の曲");
        const std::vector<std::uint8_t> data(700000, 0xA5);
        item->BinaryNames().AddNamedValue("Data", &data);
        item->AddText("Artist", "山田 太郎");
    });
    std::vector<std::vector<std::uint8_t>> streams{
        kFreshDatabase,
        kOneRecordOneAlbum,
        large,
        Splice(kOneRecordOneAlbum, 141, 6, {}),
        Splice(kFreshDatabase, 248, 11, Property("Colour", "06 00")),
        Splice(kFreshDatabase, 217, 5, Property("Caption", "0C FF FF FF 7F 41"))};
    // Adds cuts of the record listing at 0, 7, 14 and so on, so that failures in the header and in
    // the records are compared along with complete reads.
    for (std::size_t length = 0; length < kOneRecordOneAlbum.size(); length += 7) {
        streams.emplace_back(kOneRecordOneAlbum.begin(),
                             kOneRecordOneAlbum.begin() + static_cast<std::ptrdiff_t>(length));
    }
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.size());
        const std::string fromMemory = ReadOutcome(std::span<const std::uint8_t>(stream));
        // Pieces of one and three bytes split lengths, names and numbers in the middle. The
        // largest, 1048576 bytes, is more than the large stream with its values of 300000 and
        // 700000 bytes.
        for (std::size_t piece : {1, 3, 4096, 1 << 20}) {
            SCOPED_TRACE(piece);
            TrickleSource source(stream, piece);
            // Message, root name and written bytes must all agree, so a source that delivers
            // slowly must not change which error is met first or what is kept.
            EXPECT_EQ(ReadOutcome(source), fromMemory);
        }
    }
}

class DatabaseFileTest : public DatabaseStreamTest {
protected:
    void SetUp() override {
        // This SetUp replaces the one of the base class, so without the call the store classes
        // would not be registered.
        DatabaseStreamTest::SetUp();
        // The process id and the test name make the folder differ between tests and between test
        // programs that run side by side. Tests here count the files in it, so nothing else may
        // write to it.
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmo-store-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which then fails the comparison with the
    // expected bytes.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DatabaseFileTest, WritingReplacesTheWholeFileAndReadingGetsItBack) {
    const std::string path = (folder_ / "Velmo.Dfm").string();
    {
        TDataModule container(nullptr);
        BuildFreshDatabase(container);
        AddRecordAndAlbum(container);
        // The larger database is written first, so a tail left over from it would show when the
        // smaller one takes its place.
        WriteDatabaseFile(path, container);
    }
    {
        TDataModule container(nullptr);
        BuildFreshDatabase(container);
        WriteDatabaseFile(path, container);
    }
    EXPECT_EQ(HexString(ReadWholeFile(path)), HexString(kFreshDatabase));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1); // no temporary file is left behind

    TDataModule container(nullptr);
    ReadDatabaseFile(path, container);
    EXPECT_EQ(container.ComponentCount(), 4);
}

TEST_F(DatabaseFileTest, AFailedWriteKeepsThePreviousFile) {
    const std::string path = (folder_ / "Velmo.Dfm").string();
    {
        TDataModule container(nullptr);
        BuildFreshDatabase(container);
        WriteDatabaseFile(path, container);
    }
    {
        // A file size limit below the new database makes the write fail as a full disk would.
        const FileSizeLimit limit(400);
        ASSERT_TRUE(limit.Lowered());
        // The database with a record and an album is more than 400 bytes long, so its write runs
        // into the limit. The first file was written before the limit was set.
        TDataModule container(nullptr);
        BuildFreshDatabase(container);
        AddRecordAndAlbum(container);
        try {
            WriteDatabaseFile(path, container);
            // FAIL would leave the test at once. With ADD_FAILURE the checks on the old file below
            // still run.
            ADD_FAILURE() << "write succeeded";
        } catch (const EWriteError& error) {
            EXPECT_STREQ(error.what(), "ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
        }
    }
    // The old bytes are intact and the folder holds one file, so the new data never went into the
    // database file itself and the unfinished file was removed.
    EXPECT_EQ(HexString(ReadWholeFile(path)), HexString(kFreshDatabase));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);
}

// A library of many records and of albums with many entries, so that its file is written in
// chunks made beside the writing.
void AddManyRecordsAndAlbums(TDataModule& container) {
    AddRecordsAndAlbums(container, 30000, 5000);
}

TEST_F(DatabaseFileTest, ALargeLibraryIsWrittenAsItsStreamInMemory) {
    const std::string path = (folder_ / "Velmo.Dfm").string();
    TDataModule container(nullptr);
    BuildFreshDatabase(container);
    AddManyRecordsAndAlbums(container);
    WriteDatabaseFile(path, container);
    // The file is made in chunks and the stream in memory, and the two must agree to the byte. A
    // plain bool keeps the message short if they do not.
    EXPECT_TRUE(ReadWholeFile(path) == WriteDatabaseStream(container));
}

// The disk fills while chunks of a large library are still being made: the writing stops with
// the write error and the old file stays.
TEST_F(DatabaseFileTest, AWriteThatFailsPartWayLeavesTheOldLargeFile) {
    const std::string path = (folder_ / "Velmo.Dfm").string();
    {
        TDataModule container(nullptr);
        BuildFreshDatabase(container);
        WriteDatabaseFile(path, container);
    }
    {
        // 1 << 20 is 1048576 bytes, which the library exceeds, so the write breaks off after a
        // good part of the file is out. The small database was written before the limit applied.
        const FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.Lowered());
        TDataModule container(nullptr);
        BuildFreshDatabase(container);
        AddManyRecordsAndAlbums(container);
        EXPECT_THROW(WriteDatabaseFile(path, container), EWriteError);
    }
    EXPECT_EQ(HexString(ReadWholeFile(path)), HexString(kFreshDatabase));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DatabaseFileTest, SavesAtTheSameMomentEachComplete) {
    const std::string path = (folder_ / "Velmo.Dfm").string();
    TDataModule container(nullptr);
    BuildFreshDatabase(container);
    constexpr int kWriters = 40;
    std::vector<pid_t> writers;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child has its own copy of the container and ends with _exit, also when an exception
        // was thrown. Otherwise it would go on with the loop, start writers of its own and in the
        // end run TearDown, which removes the folder under the others.
        if (pid == 0) {
            try {
                WriteDatabaseFile(path, container);
                ::_exit(0);
            } catch (...) {
                ::_exit(1);
            }
        }
        writers.push_back(pid);
    }
    int failed = 0;
    // The checks below have to wait until the last writer has ended, as a file still being written
    // would change the folder's contents. Waiting for each pid also collects the ended children.
    for (const pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child counts as failed unless it ended on its own with status 0, so one stopped by a
        // signal is counted too.
        failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    EXPECT_EQ(failed, 0);
    // All writers store the same database, so whichever comes last, the file must be whole. With
    // 40 of them, names for temporary files that were not distinct would show as a failed writer,
    // damaged bytes or a file left over.
    EXPECT_EQ(HexString(ReadWholeFile(path)), HexString(kFreshDatabase));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DatabaseFileTest, FileErrorsNameThePath) {
    TDataModule container(nullptr);
    // The folder "missing" is not created, so the file can be neither made nor opened. Both
    // messages give the full path.
    const std::string missing = (folder_ / "missing" / "Velmo.Dfm").string();
    try {
        WriteDatabaseFile(missing, container);
        FAIL() << "write succeeded";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.what(), "ﾌｧｲﾙ " + missing + " を作成できません");
    }
    try {
        ReadDatabaseFile(missing, container);
        FAIL() << "read succeeded";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.what(), "ﾌｧｲﾙ " + missing + " は開けません");
    }
    // The folder itself exists but is no file to read, which has to be reported as an error of
    // opening and not as a stream that ends too early.
    EXPECT_THROW(ReadDatabaseFile(folder_.string(), container), EFOpenError);
}

} // namespace
} // namespace velmo::test
