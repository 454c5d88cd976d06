// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/store_errors.h"
#include "store/vessel.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmo::test {
namespace {

// Checks the in-memory data model: items with a template, text values and binary values, the name
// list views that edit those values, and vessels that number and name the items added to them. A
// name list is a view on its item, so a change made through one view shows in the item and in
// other views. The vessel tests place items in two relations at once: a component owner, which is
// a TDataModule, and a parent in a vessel's tree. The last test counts living items to show how
// freeing the owner deals with both.
std::vector<std::string> Lines(const TStringList& list) {
    return {list.Lines().begin(), list.Lines().end()};
}

TEST(DataItemTest, NewItemIsEmpty) {
    TDataItem item(nullptr);
    EXPECT_EQ(item.ID(), 0u);
    EXPECT_EQ(item.Template(), "");
    EXPECT_EQ(item.TextNames().EntryCount(), 0);
    EXPECT_EQ(item.BinaryNames().EntryCount(), 0);
    EXPECT_EQ(item.ClassName(), "TDataItem");
}

// Names items share and names each item keeps on its own, in turn on one item and on many: each
// reads back as set, also past the number of names shared, and setting another changes only
// that item.
TEST(DataItemTest, TemplatesReadBackAsSetWhereverTheyAreKept) {
    // The list goes from short names to a multibyte one, to 32 and 33 characters, to none, and
    // back to the first, so a name is also set again after others have replaced it.
    const std::vector<std::string> names{
        "Midi", "Album", "曲", std::string(32, 'x'), std::string(33, 'x'), "", "Midi"};
    TDataItem item(nullptr);
    TDataItem other(nullptr);
    other.SetTemplate("Album");
    for (const std::string& name : names) {
        item.SetTemplate(name);
        EXPECT_EQ(item.Template(), name);
        EXPECT_EQ(other.Template(), "Album");
    }
    // Every name is set before the first is read back, so a later item that overwrote the name of
    // an earlier one would be noticed.
    std::vector<std::unique_ptr<TDataItem>> many;
    for (int i = 0; i < 100; ++i) {
        many.push_back(std::make_unique<TDataItem>(nullptr));
        many.back()->SetTemplate("Template" + std::to_string(i));
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(many[static_cast<std::size_t>(i)]->Template(), "Template" + std::to_string(i));
    }
}

struct AddTextCase {
    std::string text;
    std::vector<std::string> lines;
};

class AddTextTest : public ::testing::TestWithParam<AddTextCase> {};

TEST_P(AddTextTest, CutsTheTextIntoLines) {
    TDataItem item(nullptr);
    item.AddText("File", GetParam().text);
    // The entry is there even when the text gives no lines: for "" the count is 1 and the value is
    // empty.
    ASSERT_EQ(item.TextNames().EntryCount(), 1);
    EXPECT_EQ(item.TextNames().NameAt(0), "File");
    EXPECT_EQ(Lines(item.TextNames().ValueAt(0)), GetParam().lines);
}

// CR LF counts as one break, but LF CR counts as two, so "a\n\rb" has an empty line in the middle.
// A break at the end starts no further line. The text stops at a NUL, and std::string needs the
// explicit length 3 to hold one at all.
INSTANTIATE_TEST_SUITE_P(Breaks, AddTextTest,
                         ::testing::Values(AddTextCase{"", {}}, AddTextCase{"???", {"???"}},
                                           AddTextCase{"a\r\nb", {"a", "b"}},
                                           AddTextCase{"a\r\n", {"a"}}, AddTextCase{"\r\n", {""}},
                                           AddTextCase{"a\n\rb", {"a", "", "b"}},
                                           AddTextCase{"a\rb\nc", {"a", "b", "c"}},
                                           AddTextCase{"a\n\nb", {"a", "", "b"}},
                                           AddTextCase{std::string("a\0b", 3), {"a"}},
                                           AddTextCase{"曲名\r\n歌手", {"曲名", "歌手"}}));

TEST(DataItemTest, TextOfAValueEndsEveryLineWithCrLf) {
    TDataItem item(nullptr);
    item.AddText("Artist", "a\nb");
    EXPECT_EQ(item.TextNames().ValueAt(0).Text(), "a\r\nb\r\n");
    // A name already in the list gets a second entry; the first keeps its lines, so the new value
    // is at position 1.
    item.AddText("Artist", "");
    EXPECT_EQ(item.TextNames().ValueAt(1).Text(), "");
}

// Starts each test with two entries, File at 0 and Artist at 1, which the expected positions and
// counts below build on.
class NameListTest : public ::testing::Test {
protected:
    void SetUp() override {
        item_.AddText("File", "a.mid");
        item_.AddText("Artist", "???");
    }
    TDataItem item_{nullptr};
};

TEST_F(NameListTest, InsertShiftsContentsNotEntries) {
    // Insert makes room by moving names and lines between entries, while the entry objects stay
    // where they are. This reference to position 1 first shows the Artist lines and after the
    // insertion those of File.
    TStringList& second = item_.TextNames().ValueAt(1);
    item_.TextNames().Insert(0, "X");
    TTextNameList names = item_.TextNames();
    ASSERT_EQ(names.EntryCount(), 3);
    EXPECT_EQ(names.NameAt(0), "X");
    EXPECT_EQ(names.ValueAt(0).Count(), 0);
    EXPECT_EQ(names.NameAt(1), "File");
    EXPECT_EQ(Lines(names.ValueAt(1)), std::vector<std::string>{"a.mid"});
    EXPECT_EQ(names.NameAt(2), "Artist");
    EXPECT_EQ(Lines(names.ValueAt(2)), std::vector<std::string>{"???"});
    // The list taken before now shows what moved into its place.
    EXPECT_EQ(&second, &names.ValueAt(1));
    EXPECT_EQ(Lines(second), std::vector<std::string>{"a.mid"});
}

TEST_F(NameListTest, InsertPositionsAndIndexErrors) {
    // With two entries, position 2 is still valid for Insert, as it appends, while 3 is refused.
    // The other calls need an existing entry and report the position in a different message.
    TTextNameList names = item_.TextNames();
    try {
        names.Insert(3, "Y");
        FAIL() << "no error";
    } catch (const EListError& error) {
        EXPECT_STREQ(error.what(), "Indexが不正です");
    }
    EXPECT_THROW(names.Insert(-1, "Y"), EListError);
    names.Insert(2, "Z");
    EXPECT_EQ(names.NameAt(2), "Z");

    try {
        names.NameAt(3);
        FAIL() << "no error";
    } catch (const EListError& error) {
        EXPECT_STREQ(error.what(), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (3)");
    }
    EXPECT_THROW(names.ValueAt(-1), EListError);
    EXPECT_THROW(names.SetNameAt(3, "Q"), EListError);
    EXPECT_THROW(names.Delete(3), EListError);
    TStringList lines;
    EXPECT_THROW(names.SetValueAt(3, &lines), EListError);
    EXPECT_EQ(names.EntryCount(), 3);
}

TEST_F(NameListTest, SetValueCopiesAndRefusesNone) {
    TStringList lines;
    lines.Add("one");
    lines.Add("two");
    // The lines are copied, so clearing the source list afterwards leaves the two lines in the
    // entry. A null list is refused before the entry is changed.
    item_.TextNames().SetValueAt(0, &lines);
    lines.Clear();
    EXPECT_EQ(item_.TextNames().ValueAt(0).Count(), 2);
    EXPECT_THROW(item_.TextNames().SetValueAt(0, nullptr), EAssignError);
    EXPECT_EQ(item_.TextNames().ValueAt(0).Count(), 2);
}

TEST_F(NameListTest, DeleteClearAndCopy) {
    TDataItem other(nullptr);
    // CopyFrom makes separate entries, so deleting and clearing in the first item leaves the copy
    // with both.
    other.TextNames().CopyFrom(item_.TextNames());
    item_.TextNames().Delete(0);
    EXPECT_EQ(item_.TextNames().NameAt(0), "Artist");
    item_.TextNames().ClearAll();
    EXPECT_EQ(item_.TextList().Count(), 0);
    ASSERT_EQ(other.TextNames().EntryCount(), 2);
    EXPECT_EQ(other.TextNames().ValueAt(0).Text(), "a.mid\r\n");
}

// Names handed back in are views of the entries' own text, which inserting and copying change.
TEST_F(NameListTest, NamesOfItsOwnEntriesCanBeGivenBack) {
    item_.TextNames().SetNameAt(1, "ArtistWithALongName");
    // From File, Artist... this gives Artist..., File, Artist..., and the next line puts a second
    // Artist... at position 1. The name passed in must be copied before the entries shift under
    // it.
    item_.TextNames().Insert(0, item_.TextNames().NameAt(1));
    item_.TextNames().Insert(1, item_.TextNames().NameAt(2));
    TTextNameList names = item_.TextNames();
    ASSERT_EQ(names.EntryCount(), 4);
    EXPECT_EQ(names.NameAt(0), "ArtistWithALongName");
    EXPECT_EQ(names.NameAt(1), "ArtistWithALongName");
    EXPECT_EQ(names.NameAt(2), "File");
    EXPECT_EQ(names.NameAt(3), "ArtistWithALongName");

    names.CopyFrom(item_.TextNames()); // another view of the same values: nothing to do
    EXPECT_EQ(item_.TextNames().EntryCount(), 4);
    EXPECT_EQ(Lines(names.ValueAt(3)), std::vector<std::string>{"???"});
}

TEST(BinaryNameListTest, SetValueCopiesAllBytesAndNoneEmpties) {
    TDataItem item(nullptr);
    const std::vector<std::uint8_t> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    item.BinaryNames().AddNamedValue("Data", &ten);
    EXPECT_EQ(item.BinaryNames().ValueAt(0), ten);
    // A null pointer empties a binary value, whereas the text list throws EAssignError for it.
    item.BinaryNames().SetValueAt(0, nullptr);
    EXPECT_TRUE(item.BinaryNames().ValueAt(0).empty());
    item.BinaryNames().SetValueAt(0, &ten);
    item.BinaryNames().Insert(0, "First");
    EXPECT_TRUE(item.BinaryNames().ValueAt(0).empty());
    EXPECT_EQ(item.BinaryNames().ValueAt(1), ten);
    EXPECT_EQ(item.BinaryNames().NameAt(1), "Data");
}

// Binary values are kept beside the items that have them: each keeps its own, and a freed
// item's go with it, whatever item takes its memory next.
TEST(DataItemTest, BinaryValuesStayWithTheirItemAndGoWithIt) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    TDataItem kept(nullptr);
    kept.BinaryNames().AddNamedValue("Kept", &bytes);
    // An item made right after another was freed may get the same address, so values looked up by
    // address must be gone by then, or the new item would start with "Freed".
    for (int i = 0; i < 3; ++i) {
        auto freed = std::make_unique<TDataItem>(nullptr);
        EXPECT_EQ(freed->BinaryList().Count(), 0);
        freed->BinaryNames().AddNamedValue("Freed", &bytes);
    }
    auto next = std::make_unique<TDataItem>(nullptr);
    EXPECT_EQ(next->BinaryNames().EntryCount(), 0);
    // as_const picks the const overload of BinaryList, which has to report an empty list for an
    // item without binary values too.
    EXPECT_EQ(std::as_const(*next).BinaryList().Count(), 0);
    ASSERT_EQ(kept.BinaryNames().EntryCount(), 1);
    EXPECT_EQ(kept.BinaryNames().NameAt(0), "Kept");
}

TEST(DataItemTest, AssigningACollectionCopiesItsEntries) {
    TDataItem source(nullptr);
    source.AddText("File", "x.mid");
    TDataItem target(nullptr);
    target.AddText("Old", "");
    // Assigning replaces what the target held, so "Old" is gone, and the entries are new objects
    // rather than shared ones.
    target.SetTextList(source.TextList());
    ASSERT_EQ(target.TextNames().EntryCount(), 1);
    EXPECT_EQ(target.TextNames().ValueAt(0).Text(), "x.mid\r\n");
    EXPECT_NE(&target.TextNames().ValueAt(0), &source.TextNames().ValueAt(0));
}

class VesselTest : public ::testing::Test {
protected:
    // The container owns the item and frees it at the end of the test; the vessel only places it
    // in its tree.
    TDataItem* AddTo(TVessel& vessel) {
        auto* item = new TDataItem(&container_);
        vessel.AddItem(item);
        return item;
    }
    TDataModule container_{nullptr};
};

TEST_F(VesselTest, AddItemNumbersAndNames) {
    auto* vessel = new TVessel(&container_);
    vessel->SetName("TemplateVessel");
    TDataItem* first = AddTo(*vessel);
    EXPECT_EQ(first->ID(), 1u);
    // The name is the vessel's name, an underscore and the number just given. Looking it up
    // ignores letter case.
    EXPECT_EQ(first->Name(), "TemplateVessel_1");
    EXPECT_EQ(vessel->PublishedID(), 1);
    EXPECT_EQ(vessel->Items().Children(0), first);
    EXPECT_EQ(container_.FindOwnedComponent("templatevessel_1"), first);
}

TEST_F(VesselTest, NumbersAreNeverReused) {
    auto* vessel = new TVessel(&container_);
    vessel->SetName("SourceVessel");
    AddTo(*vessel);
    AddTo(*vessel);
    TDataItem* third = AddTo(*vessel);
    // The counter stays at 3 when the third item leaves, so the next one gets 4. It goes on from
    // whatever value is set: 40 leads to 41.
    vessel->Items().Remove(third);
    EXPECT_EQ(AddTo(*vessel)->Name(), "SourceVessel_4");

    vessel->SetPublishedID(40); // as read from a file
    EXPECT_EQ(AddTo(*vessel)->ID(), 41u);
}

TEST_F(VesselTest, TakenNameFailsAfterNumberingAndAttaching) {
    auto* vessel = new TVessel(&container_);
    vessel->SetName("UserVessel");
    auto* squatter = new TComponent(&container_);
    squatter->SetName("UserVessel_1");
    auto* item = new TDataItem(&container_);
    item->SetName("Mine");
    try {
        vessel->AddItem(item);
        FAIL() << "no error";
    } catch (const EComponentError& error) {
        EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名 UserVessel_1 はすでに使われています");
    }
    // AddItem attaches the item, numbers it and names it last, so a name clash leaves the first
    // two steps done and the old name in place.
    EXPECT_EQ(item->Parent(), &vessel->Items());
    EXPECT_EQ(item->ID(), 1u);
    EXPECT_EQ(item->Name(), "Mine");
    EXPECT_EQ(vessel->PublishedID(), 1);
}

TEST_F(VesselTest, AnItemThatHasAParentIsNumberedWhereItIs) {
    auto* vessel = new TVessel(&container_);
    vessel->SetName("SourceVessel");
    auto* album = new TDataItem(&container_);
    auto* item = new TDataItem(&container_);
    // AddItem does not move an item that has a parent: it stays under the album and just gets its
    // number and name from the vessel.
    album->Add(item);
    vessel->AddItem(item);
    EXPECT_EQ(item->Parent(), album);
    EXPECT_EQ(item->Name(), "SourceVessel_1");
    EXPECT_EQ(vessel->Items().Count(), 0);
}

TEST_F(VesselTest, FreeingTheContainerFreesManyRecordsAndTheirValues) {
    auto* vessel = new TVessel(&container_);
    vessel->SetName("SourceVessel");
    for (int i = 0; i < 1000; ++i) {
        TDataItem* record = AddTo(*vessel);
        record->AddText("File", "f.mid");
    }
    // The vessel and its 1000 records are all owned by the container.
    EXPECT_EQ(container_.ComponentCount(), 1001);
    delete vessel; // frees its tree: every record leaves the container
    EXPECT_EQ(container_.ComponentCount(), 0);
}

// Counts the items alive, so that a test sees each freed exactly once.
class CountedItem : public TDataItem {
public:
    explicit CountedItem(TComponent* owner) : TDataItem(owner) { ++live; }
    ~CountedItem() override { --live; }
    static inline int live = 0;
};

// Trees in another order than their items were made in (as after a sort), nested trees,
// detached items and an item of another owner in the tree: freeing the container frees each.
TEST(ContainerFreeing, FreesEveryItemOnceWhateverTheOrderOfItsTrees) {
    TComponent elsewhere(nullptr);
    {
        auto* container = new TDataModule(nullptr);
        auto* records = new TVessel(container);
        records->SetName("SourceVessel");
        auto* albums = new TVessel(container);
        albums->SetName("UserVessel");
        for (int i = 0; i < 200; ++i) {
            auto* record = new CountedItem(container);
            records->AddItem(record);
            // Moving each new record to the front leaves the tree in the reverse of the order in
            // which the container got its items.
            record->SetIndex(0);
        }
        records->Items().Remove(records->Items().Children(7)); // detached, still owned
        auto* album = new CountedItem(container);
        albums->AddItem(album);
        for (int e = 0; e < 30; ++e) {
            album->Add(new CountedItem(container));
            album->Children(e)->SetIndex(0);
        }
        // This entry hangs in the container's tree but belongs to elsewhere, which outlives the
        // container. That makes 200 records, 1 album, 30 entries and this one: 232. It must go
        // with the tree and must not be freed again by its owner.
        album->Add(new CountedItem(&elsewhere));
        EXPECT_EQ(CountedItem::live, 232);
        delete container;
    }
    EXPECT_EQ(CountedItem::live, 0);
}

} // namespace
} // namespace velmo::test
