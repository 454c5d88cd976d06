// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one- and two-word strings and small vectors that names, captions, text values and their lines
// are kept in.
#include "store/compact_lines.h"
#include "store/compact_string.h"
#include "store/short_copy.h"
#include "store/small_vector.h"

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
                                           std::string(16, '\0'), std::string(600, 'x')));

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

std::vector<std::string> Contents(const SmallVector<std::string, 1>& lines) {
    return {lines.begin(), lines.end()};
}

TEST(SmallVectorTest, InsertsAndErasesInPlaceAndAfterGrowing) {
    SmallVector<std::string, 1> lines;
    lines.insert(0, "b");
    lines.insert(0, "a"); // grows out of the inline room
    lines.insert(2, "d");
    lines.insert(2, "c");
    EXPECT_EQ(Contents(lines), (std::vector<std::string>{"a", "b", "c", "d"}));
    lines.erase(0);
    lines.erase(2);
    EXPECT_EQ(Contents(lines), (std::vector<std::string>{"b", "c"}));
    lines.push_back(lines[0]); // a copy of its own element, taken before any growth
    lines.push_back(lines[0]);
    lines.push_back(lines[1]);
    EXPECT_EQ(Contents(lines), (std::vector<std::string>{"b", "c", "b", "b", "c"}));
    lines.clear();
    EXPECT_TRUE(lines.empty());
    lines.push_back("again");
    EXPECT_EQ(Contents(lines), std::vector<std::string>{"again"});
}

TEST(SmallVectorTest, CopiesAreIndependentInEitherForm) {
    for (std::size_t count : {0u, 1u, 2u, 9u}) {
        SmallVector<std::string, 1> original;
        for (std::size_t i = 0; i < count; ++i) {
            original.push_back("line " + std::to_string(i) + " long enough for the heap");
        }
        SmallVector<std::string, 1> copy(original);
        SmallVector<std::string, 1> assigned;
        assigned.push_back("old");
        assigned = original;
        EXPECT_EQ(Contents(copy), Contents(original)) << count;
        EXPECT_EQ(Contents(assigned), Contents(original)) << count;
        if (count > 0) {
            copy[0] = "changed";
            EXPECT_NE(original[0], "changed");
        }
    }
}

// Under the sanitizers a leaked or twice-freed element fails this test.
TEST(SmallVectorTest, ErasingFreesTheOwnedElement) {
    SmallVector<std::unique_ptr<int>, 2> owned;
    for (int i = 0; i < 5; ++i) {
        owned.push_back(std::make_unique<int>(i));
    }
    owned.erase(1);
    owned.erase(3);
    ASSERT_EQ(owned.size(), 3u);
    EXPECT_EQ(*owned[0], 0);
    EXPECT_EQ(*owned[1], 2);
    EXPECT_EQ(*owned[2], 3);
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
