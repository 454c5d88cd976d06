// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/collation_keys.h"
#include "library/midi_records.h"
#include "library/ordering.h"
#include "library/record_list.h"
#include "library_fixture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace velmo::testing {
namespace {

using ::testing::ElementsAre;

// Checks the order SortMidiData leaves the library's records in, by comparing it with orders
// worked out another way. The fixture snapshots the records as a list of pointers, computes a
// reference from the key texts with the collation and a stable sort, and puts the snapshot back
// between runs. The reference reads the live library, so it has to be taken while the records
// stand in their starting order. Ties carry the weight here: ascending keeps equal keys in library
// order, and descending is the exact reverse, ties included. The last tests follow a new order
// into the list and a saved copy, and try a template without the artist field.
class OrderingTest : public LibraryTest {
protected:
    std::vector<TCheckStringItem*> Order() const {
        std::vector<TCheckStringItem*> items;
        for (int i = 0; i < Records().Count(); ++i) {
            items.push_back(Records().Children(i));
        }
        return items;
    }
    // Empties the library from the end and adds the same pointers again in the given order. This
    // relies on Delete taking a record out of the list without destroying it, as the pointers in
    // the snapshot are used afterwards.
    void Restore(const std::vector<TCheckStringItem*>& order) {
        while (Records().Count() > 0) {
            Records().Delete(Records().Count() - 1);
        }
        for (TCheckStringItem* item : order) {
            Records().Add(item);
        }
    }
    // The records in library order, sorted by key text with a stable sort.
    std::vector<TCheckStringItem*> SortedByKeyText(std::int32_t key) {
        TCheckStringItem& root = GetSourceVessel(library_)->Items();
        const std::int32_t artist = GetTemplateIndex(library_, "Midi", "Artist");
        std::vector<std::pair<std::string, TCheckStringItem*>> pairs;
        for (int i = 0; i < root.Count(); ++i) {
            auto* record = static_cast<TDataItem*>(root.Children(i));
            // A rating is turned into decimal text and goes through the same collation as the
            // other keys, so it is compared as text and not as a number. A record with too few
            // entries to hold the artist field gets an empty text instead of a read past its end.
            std::string text = key == 0   ? std::to_string(record->Tag())
                               : key == 2 ? std::string(record->Caption())
                               : artist < record->TextNames().EntryCount()
                                   ? record->TextNames().ValueAt(artist).Text()
                                   : "";
            pairs.emplace_back(text, record);
        }
        const CaseInsensitiveCollation collation;
        std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
            return collation.Compare(a.first, b.first) < 0;
        });
        std::vector<TCheckStringItem*> sorted;
        for (const auto& pair : pairs) {
            sorted.push_back(pair.second);
        }
        return sorted;
    }
    // The ordering done step by step: each record's Index written in turn.
    void SortByWritingEachIndex(std::int32_t key, bool ascending) {
        // The whole order is fixed before the first record moves, since moving records changes
        // what a later read of the library would give.
        const std::vector<TCheckStringItem*> sorted = SortedByKeyText(key);
        const int n = static_cast<int>(sorted.size());
        for (int i = 0; i < n; ++i) {
            // Position i is filled only after 0 to i - 1 are settled, so later moves come from
            // behind and leave those alone. Descending takes the sorted list from its back: with
            // three records, i = 0 places sorted[2], which reverses equal keys as well.
            sorted[static_cast<std::size_t>(ascending ? i : n - 1 - i)]->SetIndex(i);
        }
    }
    // Draws from few texts on purpose: ten titles with four possible digits give at most 40
    // different titles, so 400 records must contain many ties. The fixed seed lets the same build
    // repeat a failure.
    void AddRandomRecords(int count, unsigned seed) {
        const std::vector<std::string> titles = {"abc", "ABC", "Abc", "abd", "あ",
                                                 "ア",  "か",  "",    "b",   "ソング"};
        const std::vector<std::string> artists = {"???", "", "Bach", "bach", "a\r\nb", "作曲者"};
        std::mt19937 random(seed);
        for (int i = 0; i < count; ++i) {
            AddRecord(titles[random() % titles.size()] + std::to_string(random() % 4),
                      artists[random() % artists.size()], static_cast<std::int32_t>(random() % 3),
                      random() % 2 == 0);
        }
    }
};

struct OrderCase {
    const char* name;
    std::int32_t key;
    bool ascending;
    std::vector<std::string> titles;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class OrderByKeyTest : public OrderingTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    // The starting order matters to the expected titles: "abd" stands before "abc" with the same
    // rating 2, and "ABC" before "abc" with an equal title. "abc" is added unmarked, yet it must
    // be sorted along with the rest.
    OrderByKeyTest() {
        AddRecord("abd", "Bach", 2);
        AddRecord("ABC", "", 0);
        AddRecord("かさ", "bach", 1);
        AddRecord("abc", "Abel", 2, false);
        AddRecord("あい", "作曲者\r\n二行目", 0);
    }
};

TEST_P(OrderByKeyTest, OrdersAllRecordsByTheKey) {
    SortMidiData(library_, GetParam().key, GetParam().ascending);
    EXPECT_EQ(RecordTitles(), GetParam().titles);
}

// RatingUp shows the tie rule: ratings 2, 0, 1, 2, 0 give "ABC", "あい" for 0, "かさ" for 1, then
// "abd", "abc" for 2, each group in library order. RatingDown is that list backwards. The keys 3
// and -1 name no ordering, so the library stays as it was, and a descending request does not
// reverse it either. Case names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Keys, OrderByKeyTest,
    ::testing::Values(
        OrderCase{"RatingUp", kSortByRating, true, {"ABC", "あい", "かさ", "abd", "abc"}},
        OrderCase{"RatingDown", kSortByRating, false, {"abc", "abd", "かさ", "あい", "ABC"}},
        OrderCase{"TitleUp", kSortByTitle, true, {"ABC", "abc", "abd", "あい", "かさ"}},
        OrderCase{"TitleDown", kSortByTitle, false, {"かさ", "あい", "abd", "abc", "ABC"}},
        OrderCase{"ArtistUp", kSortByArtist, true, {"ABC", "abc", "abd", "かさ", "あい"}},
        OrderCase{"ArtistDown", kSortByArtist, false, {"あい", "かさ", "abd", "abc", "ABC"}},
        OrderCase{"UnknownKey", 3, true, {"abd", "ABC", "かさ", "abc", "あい"}},
        OrderCase{"NegativeKey", -1, false, {"abd", "ABC", "かさ", "abc", "あい"}}),
    [](const auto& test) { return test.param.name; });

TEST_F(OrderingTest, EqualsWritingEachIndexInTurnOnRandomLibraries) {
    AddRandomRecords(400, 2024);
    const std::vector<TCheckStringItem*> original = Order();
    for (const std::int32_t key : {kSortByRating, kSortByArtist, kSortByTitle}) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "key " << key << " ascending " << ascending);
            SortByWritingEachIndex(key, ascending);
            const std::vector<TCheckStringItem*> expected = Order();
            // Both methods must start from the same order because ties depend on it. If X and Y
            // are equal, the descending reference leaves Y, X; sorting that descending again would
            // give X, Y and not match.
            Restore(original);
            SortMidiData(library_, key, ascending);
            EXPECT_EQ(Order(), expected);
            Restore(original);
        }
    }
}

// Large libraries build their keys in several parts at once.
TEST_F(OrderingTest, LargeLibrariesGiveTheStableOrderOfTheKeyTexts) {
    AddRandomRecords(20000, 99); // enough for more than one part
    const std::vector<TCheckStringItem*> original = Order();
    for (const std::int32_t key : {kSortByRating, kSortByArtist, kSortByTitle}) {
        SCOPED_TRACE(::testing::Message() << "key " << key);
        // Taken before the sort, as ties in the reference follow the order the library has at this
        // moment.
        std::vector<TCheckStringItem*> expected = SortedByKeyText(key);
        SortMidiData(library_, key, true);
        EXPECT_EQ(Order(), expected);
        Restore(original);
        SortMidiData(library_, key, false);
        // The ascending reference also serves descending: reversing it turns equal keys around
        // too, which is what a descending sort has to do.
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(Order(), expected);
        Restore(original);
    }
}

// Keys written from the weights table and by the collator meet in one ordering; every text
// stands twice, so equal keys must keep their library order, and descending must reverse it.
TEST_F(OrderingTest, TrickyTextsOrderAsTheCollatorComparesThem) {
    const std::vector<std::string> texts = {"abc",
                                            "ABC",
                                            "Abc",
                                            "abd",
                                            "ab",
                                            "a b",
                                            "",
                                            " ",
                                            "あ",
                                            "ア",
                                            "ｱ",
                                            "ぁ",
                                            "ァ",
                                            "か",
                                            "が",
                                            "カ",
                                            "ｶﾞ",
                                            "ー",
                                            "アー",
                                            "あー",
                                            "ああ",
                                            "ＡＢＣ",
                                            "ａｂｃ",
                                            "1",
                                            "１",
                                            "10",
                                            "2",
                                            "-1",
                                            "!",
                                            "?",
                                            "・",
                                            "日本",
                                            "日本ー",
                                            "鬱",
                                            "é",
                                            "e",
                                            "E",
                                            "ラブ・ストーリー",
                                            "ラブ・ストーリ",
                                            "\xFF bad",
                                            "a\r\nb",
                                            "Song number 12",
                                            "Song number 2",
                                            "日本の歌 第12番"};
    // Nine ratings with repeats, negative values and different digit counts, so the textual
    // comparison has something to decide. The second copy starts one place further on: the first
    // text gets -1 and then 10.
    const std::int32_t ratings[] = {-1, 10, 2, 0, 1, -20, 100, 2, 1};
    for (int copy = 0; copy < 2; ++copy) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Stepping by 7 through 44 texts visits each one once, as the two share no factor, so
            // every text is also an artist once per copy. Text 0 gets artist 3, "abd", and text 6
            // gets 45 % 44 = 1, "ABC". A list whose length is a multiple of 7 would lose this.
            AddRecord(texts[i], texts[(i * 7 + 3) % texts.size()],
                      ratings[(i + static_cast<std::size_t>(copy)) % std::size(ratings)]);
        }
    }
    const std::vector<TCheckStringItem*> original = Order();
    for (const std::int32_t key : {kSortByRating, kSortByArtist, kSortByTitle}) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "key " << key << " ascending " << ascending);
            std::vector<TCheckStringItem*> expected = SortedByKeyText(key);
            if (!ascending) {
                std::reverse(expected.begin(), expected.end());
            }
            SortMidiData(library_, key, ascending);
            EXPECT_EQ(Order(), expected);
            Restore(original);
        }
    }
}

// Texts that share a long beginning, in a library large enough to be sorted in several parts
// and merged: the reference ranks the few distinct texts with the collator and then deals the
// records out by rank in library order.
TEST_F(OrderingTest, LongSharedBeginningsInManyPartsKeepTheCollatorsOrder) {
    // Four beginnings and fourteen endings make 56 texts. The first two beginnings differ in
    // letter case alone, so texts built from them tie although their bytes differ.
    const std::vector<std::string> beginnings = {
        "Symphony No. 9 in D minor, Op. 125: ", "SYMPHONY NO. 9 IN D MINOR, OP. 125: ",
        "交響曲第九番ニ短調作品百二十五の第", "Sym"};
    const std::vector<std::string> endings = {
        "I", "i", "II", "IIa", "", "あ", "ア", "ｱ", "ー", "1", "１", "10", "2", "ラブ・ストーリー"};
    std::vector<std::string> texts;
    for (const std::string& beginning : beginnings) {
        for (const std::string& ending : endings) {
            texts.push_back(beginning + ending);
        }
    }
    std::mt19937 random(5);
    for (int i = 0; i < 150000; ++i) {
        AddRecord(texts[random() % texts.size()], texts[random() % texts.size()]);
    }
    const CaseInsensitiveCollation collation;
    std::vector<std::string> ranked = texts;
    // An unstable sort is enough here, because texts that compare equal receive the same rank
    // below.
    std::sort(ranked.begin(), ranked.end(), [&](const std::string& a, const std::string& b) {
        return collation.Compare(a, b) < 0;
    });
    std::map<std::string, int> rankOf;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const bool equalsBefore = i > 0 && collation.Compare(ranked[i - 1], ranked[i]) == 0;
        // A text equal to its neighbour takes over that neighbour's rank, otherwise its position
        // is the rank. If the first two of three texts are equal, the ranks are 0, 0, 2. The gaps
        // do no harm, as only the order of ranks counts.
        rankOf[ranked[i]] = equalsBefore ? rankOf[ranked[i - 1]] : static_cast<int>(i);
    }
    const std::vector<TCheckStringItem*> original = Order();
    const std::int32_t artist = GetTemplateIndex(library_, "Midi", "Artist");
    for (const std::int32_t key : {kSortByArtist, kSortByTitle}) {
        SCOPED_TRACE(::testing::Message() << "key " << key);
        // The artist is read as its first line, which is the whole text because none of the 56
        // holds a line break. A text that is not among them would make rankOf.at throw.
        const auto textOf = [&](TCheckStringItem* record) {
            return key == kSortByTitle
                       ? std::string(record->Caption())
                       : std::string(
                             static_cast<TDataItem*>(record)->TextNames().ValueAt(artist).Strings(
                                 0));
        };
        std::vector<std::pair<int, TCheckStringItem*>> byRank;
        for (TCheckStringItem* record : original) {
            byRank.emplace_back(rankOf.at(textOf(record)), record);
        }
        // Stability keeps records of one rank in the order of the snapshot, so this comparison of
        // integers gives the full reference, ties included.
        std::stable_sort(byRank.begin(), byRank.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<TCheckStringItem*> expected;
        for (const auto& [rank, record] : byRank) {
            expected.push_back(record);
        }
        SortMidiData(library_, key, true);
        EXPECT_TRUE(Order() == expected);
        Restore(original);
        SortMidiData(library_, key, false);
        std::reverse(expected.begin(), expected.end());
        EXPECT_TRUE(Order() == expected);
        Restore(original);
    }
}

TEST_F(OrderingTest, DescendingIsTheExactReverseOfAscendingForEqualKeysToo) {
    // Four of the five titles tie when letter case is ignored. Ascending puts "other" first and
    // then the four as added; descending must list those four from last to first and end with
    // "other".
    for (const char* title : {"same", "SAME", "Same", "other", "same"}) {
        AddRecord(title);
    }
    const std::vector<TCheckStringItem*> original = Order();
    SortMidiData(library_, kSortByTitle, true);
    std::vector<TCheckStringItem*> ascending = Order();
    Restore(original);
    SortMidiData(library_, kSortByTitle, false);
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(Order(), ascending);
}

TEST_F(OrderingTest, TheNewOrderIsListedAndSaved) {
    AddRecord("c");
    AddRecord("a", "???", 1, false);
    AddRecord("b");
    SortMidiData(library_, kSortByTitle, true);
    RefreshMidiList(library_, list_);
    // The sorted library is a, b, c, and the unmarked "a" is left out of the list. Appending the
    // last record then adds "c" a second time, which shows that the last one is taken from the new
    // order; before sorting it was "b".
    EXPECT_THAT(list_.Captions(), ElementsAre("b", "c"));
    AppendLastMidi(library_, list_);
    EXPECT_THAT(list_.Captions(), ElementsAre("b", "c", "c"));

    std::unique_ptr<TDataModule> saved = SavedAndReadBack();
    const TCheckStringItem& records =
        dynamic_cast<TVessel*>(saved->FindOwnedComponent("SourceVessel"))->Items();
    // Stops the test on a wrong count, so that the reads of records 0 and 2 below stay within the
    // list. The unmarked record is saved too.
    ASSERT_EQ(records.Count(), 3);
    EXPECT_EQ(records.Children(0)->Caption(), "a");
    EXPECT_EQ(records.Children(2)->Caption(), "c");
}

TEST_F(OrderingTest, ArtistOrderNeedsTheArtistFieldInTheTemplate) {
    AddRecord("first", "b");
    AddRecord("second", "a");
    auto* templates = dynamic_cast<TVessel*>(container_->FindOwnedComponent("TemplateVessel"));
    // Removes entry 1 from the template alone. The artists "b" and "a" would swap the two records
    // if the sort still found the field, so an unchanged order shows that it did nothing.
    static_cast<TDataItem*>(templates->Items().Children(0))->TextNames().Delete(1);
    SortMidiData(library_, kSortByArtist, true);
    EXPECT_THAT(RecordTitles(), ElementsAre("first", "second"));
}

} // namespace
} // namespace velmo::testing
