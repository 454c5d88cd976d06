// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../printed_text.h"
#include "library/collation_keys.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <vector>

namespace velmo {
namespace {

// Checks that the collation's two ways of ordering text, direct comparison and byte-wise
// comparison of sort keys, give the same answer. The parameterized cases pin the sign of both
// results for chosen pairs, with KeyOf turning an appended key into a string that can be compared.
// A second test sorts 300 generated texts once by each way and expects identical lists.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

std::string KeyOf(CaseInsensitiveCollation& collation, const std::string& text) {
    std::vector<std::uint8_t> key = {0xAB}; // a key is appended behind what the buffer holds
    const std::size_t length = collation.AppendSortKey(text, key);
    // The returned length must count the key alone, so the buffer has grown by that length plus
    // the one byte it started with.
    EXPECT_EQ(key.size(), length + 1);
    return std::string(key.begin() + 1, key.end());
}

struct OrderCase {
    const char* a;
    const char* b;
    int order; // -1: a first, 0: equal keys, 1: b first
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << test::PrintedText(c.a) << " and " << test::PrintedText(c.b);
}

class CollationOrderTest : public testing::TestWithParam<OrderCase> {
protected:
    CaseInsensitiveCollation collation_;
};

TEST_P(CollationOrderTest, ComparesAndKeysAgree) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(Sign(collation_.Compare(c.a, c.b)), c.order);
    // std::string compares its chars as unsigned bytes, so key bytes of 0x80 and above sort after
    // the lower ones, as the keys require.
    EXPECT_EQ(Sign(KeyOf(collation_, c.a).compare(KeyOf(collation_, c.b))), c.order);
}

INSTANTIATE_TEST_SUITE_P(Texts, CollationOrderTest,
                         testing::Values(OrderCase{"abc", "ABC", 0}, OrderCase{"abc", "abd", -1},
                                         OrderCase{"ABC", "abd", -1}, OrderCase{"a", "B", -1},
                                         OrderCase{"", "a", -1}, OrderCase{"0", "1", -1},
                                         OrderCase{"2", "1", 1}, OrderCase{"あ", "い", -1},
                                         OrderCase{"か", "さ", -1}, OrderCase{"ア", "イ", -1},
                                         OrderCase{"ん", "あ", 1}, OrderCase{"zebra", "あ", -1},
                                         OrderCase{"???\r\n", "abc\r\n", -1}));

TEST(CollationKeysTest, SortingByKeysEqualsSortingByComparison) {
    const std::vector<std::string> alphabet = {"a", "B", "c", "A", "b", "あ", "ア", "か", "1", " "};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        // Lengths run from 0 to 4, which brings in empty texts and repeats.
        const int length = static_cast<int>(random() % 5);
        for (int j = 0; j < length; ++j) {
            text += alphabet[random() % alphabet.size()];
        }
        texts.push_back(text);
    }
    CaseInsensitiveCollation collation;
    std::vector<std::string> byCompare = texts;
    // Both sorts must be stable: "a" and "A" have equal keys, and only their kept input order
    // makes the two lists comparable element by element.
    std::stable_sort(byCompare.begin(), byCompare.end(),
                     [&](const auto& a, const auto& b) { return collation.Compare(a, b) < 0; });
    std::vector<std::string> byKey = texts;
    std::stable_sort(byKey.begin(), byKey.end(), [&](const auto& a, const auto& b) {
        return KeyOf(collation, a) < KeyOf(collation, b);
    });
    EXPECT_EQ(byKey, byCompare);
}

} // namespace
} // namespace velmo
