// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one- and two-word strings and lists that names, captions, text values and their lines
// are kept in.
#include "store/compact_lines.h"
#include "store/compact_string.h"
#include "store/owned_pointers.h"
#include "store/short_copy.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::test {
namespace {

class CompactStringTest : public ::testing::TestWithParam<std::string> {};

template <class Compact> void ExpectKeptThroughCopiesMovesAndReassignment(const std::string& text) {
    Compact held(text);
    EXPECT_EQ(held.View(), text);
    EXPECT_EQ(held.empty(), text.empty());

    Compact copy(held);
    Compact moved(std::move(held));
    EXPECT_EQ(copy.View(), text);
    EXPECT_EQ(moved.View(), text);
    EXPECT_TRUE(held.empty()); // NOLINT(bugprone-use-after-move): a moved-from string is empty

    // Assigning a part of its own text, both within one form and across forms.
    copy = copy.View().substr(text.size() / 2);
    EXPECT_EQ(copy.View(), text.substr(text.size() / 2));
    moved = moved.View();
    EXPECT_EQ(moved.View(), text);
    moved = Compact("other text, long enough for a block");
    EXPECT_EQ(moved.View(), "other text, long enough for a block");
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.View(), "");
}

TEST_P(CompactStringTest, KeepsTheTextThroughCopiesMovesAndReassignment) {
    ExpectKeptThroughCopiesMovesAndReassignment<CompactString>(GetParam());
}

TEST_P(CompactStringTest, KeepsALineThroughCopiesMovesAndReassignment) {
    ExpectKeptThroughCopiesMovesAndReassignment<CompactLine>(GetParam());
}

// Around the longest text that fits in one word and in two, and bytes a C string would cut at.
INSTANTIATE_TEST_SUITE_P(Lengths, CompactStringTest,
                         ::testing::Values("", "a", "Midi", "Album", "1234567", "12345678",
                                           "123456789012345", "1234567890123456",
                                           "SourceVessel_12345", "夜明けのメロディ No.12345",
                                           std::string("a\0b", 3), std::string(8, '\0'),
                                           std::string(16, '\0'), std::string(254, 'x'),
                                           std::string(255, 'x'), std::string(600, 'x')));

std::vector<std::string> Contents(const CompactLines& lines) {
    return {lines.Lines().begin(), lines.Lines().end()};
}

// Each step from every form (no line, one line in place, the array) to every other, checked
// against a plain vector; lines of 15 and 16 bytes change between held in place and pooled.
TEST(CompactLinesTest, KeepsItsLinesThroughEveryChangeOfForm) {
    CompactLines lines;
    std::vector<std::string> expected;
    auto check = [&](const char* step) {
        EXPECT_EQ(Contents(lines), expected) << step;
        EXPECT_EQ(lines.size(), expected.size()) << step;
        EXPECT_EQ(lines.empty(), expected.empty()) << step;
    };
    check("new");
    lines.push_back("");
    expected.emplace_back("");
    check("one empty line, unlike none");
    lines.erase(0);
    expected.clear();
    check("none again");
    lines.push_back("123456789012345");
    expected.emplace_back("123456789012345");
    check("one line in place");
    lines.insert(0, lines[0].View().substr(3)); // a view of its own line, which moves
    expected.insert(expected.begin(), expected[0].substr(3));
    check("grown into the array at the front");
    lines.insert(1, "1234567890123456");
    expected.insert(expected.begin() + 1, "1234567890123456");
    for (int i = 0; i < 5; ++i) {
        lines.push_back(lines[1].View());
        expected.push_back(expected[1]);
    }
    check("grown again");
    lines[2] = "changed";
    expected[2] = "changed";
    lines.push_back("last");
    expected.emplace_back("last");
    lines.erase(0);
    expected.erase(expected.begin());
    check("changed and erased at the front");
    lines.erase(lines.size() - 1);
    expected.pop_back();
    check("erased at the end");
    while (!expected.empty()) {
        lines.erase(0);
        expected.erase(expected.begin());
        check("emptied one by one");
    }
    lines.push_back("again");
    expected.emplace_back("again");
    check("after emptying");
    lines.clear();
    expected.clear();
    check("cleared");
    lines.push_back("once more");
    expected.emplace_back("once more");
    check("after clearing");
}

// An object that counts the living ones, so that a leak or a double free shows without the
// sanitizers.
struct Counted {
    Counted(int given, int& count) : value(given), living(count) { ++living; }
    ~Counted() { --living; }
    int value;
    int& living;
};

std::vector<int> Values(const OwnedPointers<Counted>& objects) {
    std::vector<int> values;
    for (const Counted* object : objects) {
        values.push_back(object->value);
    }
    return values;
}

// Through the forms held in place (none, one, two) and the array, erasing at either end and in
// the middle: the order holds, each erased object is freed once, and the others stay where they
// were.
TEST(OwnedPointersTest, KeepsOrderAndAddressesAndFreesWhatItErases) {
    int living = 0;
    {
        OwnedPointers<Counted> objects;
        EXPECT_TRUE(objects.empty());
        std::vector<const Counted*> addresses;
        for (int i = 0; i < 6; ++i) {
            addresses.push_back(&objects.push_back(std::make_unique<Counted>(i, living)));
            EXPECT_EQ(objects.size(), static_cast<std::size_t>(i + 1));
        }
        EXPECT_EQ(Values(objects), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(objects[3], addresses[3]);
        objects.erase(0);
        objects.erase(2);
        objects.erase(objects.size() - 1);
        EXPECT_EQ(Values(objects), (std::vector<int>{1, 2, 4}));
        EXPECT_EQ(objects[2], addresses[4]);
        EXPECT_EQ(living, 3);

        OwnedPointers<Counted> few;
        few.push_back(std::make_unique<Counted>(7, living));
        few.push_back(std::make_unique<Counted>(8, living));
        few.erase(0);
        EXPECT_EQ(Values(few), std::vector<int>{8});
        few.push_back(std::make_unique<Counted>(9, living));
        EXPECT_EQ(Values(few), (std::vector<int>{8, 9}));
        few.erase(1);
        few.erase(0);
        EXPECT_TRUE(few.empty());
        EXPECT_EQ(living, 3);

        objects.clear();
        EXPECT_TRUE(objects.empty());
        EXPECT_EQ(living, 0);
        objects.push_back(std::make_unique<Counted>(10, living));
        EXPECT_EQ(Values(objects), std::vector<int>{10});
    }
    EXPECT_EQ(living, 0); // the list frees what it holds
}

// Short copies go as overlapping pieces: every size copies exactly its bytes and touches none
// beyond them.
TEST(CopyShortTest, EverySizeCopiesExactlyItsBytes) {
    std::string from(40, '\0');
    for (std::size_t i = 0; i < from.size(); ++i) {
        from[i] = static_cast<char>('A' + i);
    }
    for (std::size_t size = 0; size <= from.size(); ++size) {
        std::string into(48, '#');
        CopyShort(from.data(), size, into.data() + 2);
        EXPECT_EQ(into.substr(0, 2), "##") << size;
        EXPECT_EQ(into.substr(2, size), from.substr(0, size)) << size;
        EXPECT_EQ(into.substr(2 + size), std::string(46 - size, '#')) << size;
    }
}

} // namespace
} // namespace velmo::test
