// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../printed_text.h"
#include "library/text_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

// Checks the text helpers behind case-blind searching with tables of cases: one lowers letters,
// the other looks for a piece of text inside another. Each table row becomes a test of its own,
// and the row's text is printed when it fails.
struct LowerCaseCase {
    const char* text;
    const char* lowered;
};

void PrintTo(const LowerCaseCase& c, std::ostream* out) {
    *out << test::PrintedText(c.text);
}

class LowerCaseTest : public testing::TestWithParam<LowerCaseCase> {};

TEST_P(LowerCaseTest, LowersLettersAndKeepsJapanese) {
    EXPECT_EQ(LowerCase(GetParam().text), GetParam().lowered);
}

// Full-width and accented Latin letters are lowered like ASCII ones, while digits, signs, ß and
// both widths of katakana come back unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, LowerCaseTest,
                         testing::Values(LowerCaseCase{"", ""}, LowerCaseCase{"XABCY", "xabcy"},
                                         LowerCaseCase{"a1-B_2", "a1-b_2"},
                                         LowerCaseCase{"ＡＢＣ", "ａｂｃ"},
                                         LowerCaseCase{"ÄÖÜ Straße", "äöü straße"},
                                         LowerCaseCase{"ｿﾆｰ ソニー そに", "ｿﾆｰ ソニー そに"},
                                         LowerCaseCase{"ABCアルバム", "abcアルバム"}));

struct ContainsCase {
    const char* haystack;
    const char* needle;
    bool contains;
};

void PrintTo(const ContainsCase& c, std::ostream* out) {
    *out << test::PrintedText(c.needle) << " in " << test::PrintedText(c.haystack);
}

class ContainsTextTest : public testing::TestWithParam<ContainsCase> {};

TEST_P(ContainsTextTest, MatchesWholeCharactersOnly) {
    EXPECT_EQ(ContainsText(GetParam().haystack, GetParam().needle), GetParam().contains);
}

// An empty needle is never found, not even in an empty text. In Shift-JIS the second byte of ソ
// equals a backslash, so a search by such bytes would wrongly find one in it; with a real
// backslash after the ソ the match must succeed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ContainsTextTest,
    testing::Values(ContainsCase{"xabcy", "abc", true}, ContainsCase{"???", "abc", false},
                    ContainsCase{"abc", "", false}, ContainsCase{"", "", false},
                    ContainsCase{"", "a", false}, ContainsCase{"ソ", "\\", false},
                    ContainsCase{"ソ\\", "\\", true}, ContainsCase{"ソニー", "ニ", true},
                    ContainsCase{"表示", "示", true}, ContainsCase{"abc", "abcd", false}));

} // namespace
} // namespace velmo
