// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/cp932.h"
#include "store_fixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace velmo::test {
namespace {

// Checks the conversions between UTF-8 and CP932 in both directions, and from UTF-16LE to UTF-8.
// Encoding gives no value when CP932 cannot hold the text, and FitsCp932 must agree with that.
// Decoding turns a byte that forms no character into the private character U+F700 plus the byte,
// which encoding turns back, so damaged text survives a round trip. Expected bytes are written as
// hex and compared as hex strings, which keeps failures readable.
struct EncodeCase {
    const char* what;
    std::string text;
    std::optional<std::string> cp932Hex; // none: CP932 cannot hold the text
};

class Cp932EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp932EncodeTest, WritesAsWindowsDoesAndRefusesWhatItCannotHold) {
    const EncodeCase& c = GetParam();
    const std::optional<std::string> encoded = Utf8ToCp932(c.text);
    EXPECT_EQ(FitsCp932(c.text), c.cp932Hex.has_value());
    if (!c.cp932Hex) {
        EXPECT_FALSE(encoded.has_value());
        return;
    }
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(HexString(AsBytes(*encoded)), HexString(HexBytes(*c.cp932Hex)));
    // What was encoded must also decode to the same text, so no character may be swapped for a
    // look-alike on the way out.
    EXPECT_EQ(Cp932ToUtf8(*encoded), c.text);
}

// The fullwidth tilde owns 81 60. The wave dash is therefore refused, since under the same bytes
// it would come back as the tilde.
INSTANTIATE_TEST_SUITE_P(
    Characters, Cp932EncodeTest,
    ::testing::Values(
        EncodeCase{"ascii", "a.mid \\~", "61 2E 6D 69 64 20 5C 7E"},
        EncodeCase{"controls as Windows keeps them",
                   "\x1A\x1C\x7F"
                   "あ",
                   "1A 1C 7F 82 A0"},
        EncodeCase{"kana and kanji", "あア亜", "82 A0 83 41 88 9F"},
        EncodeCase{"half width katakana", "ｱﾙﾊﾞﾑ", "B1 D9 CA DE D1"},
        EncodeCase{"fullwidth tilde", "～", "81 60"}, EncodeCase{"fullwidth minus", "－", "81 7C"},
        EncodeCase{"fullwidth not", "￢", "81 CA"}, EncodeCase{"parallel", "∥", "81 61"},
        EncodeCase{"NEC circled digit", "①", "87 40"},
        EncodeCase{"NEC roman numeral", "Ⅰ", "87 54"},
        EncodeCase{"IBM small roman numeral", "ⅰ", "FA 40"},
        EncodeCase{"IBM kanji over NEC selected", "纊", "FA 5C"},
        EncodeCase{"approximately equal", "≒", "81 E0"},
        EncodeCase{"wave dash", "〜", std::nullopt}, EncodeCase{"minus sign", "−", std::nullopt},
        EncodeCase{"e acute", "é", std::nullopt}, EncodeCase{"emoji", "🎵", std::nullopt},
        EncodeCase{"hangul", "한", std::nullopt},
        EncodeCase{"broken utf8", std::string("a\xE3\x81", 3), std::nullopt}),
    [](const auto& testInfo) {
        // gtest takes no spaces in parameter names, so they become underscores; the descriptions
        // must stay distinct after that.
        std::string name = testInfo.param.what;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

struct DecodeCase {
    std::string cp932Hex;
    std::string text;
};

class Cp932DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932DecodeTest, ReadsAsWindowsDoes) {
    const std::vector<std::uint8_t> bytes = HexBytes(GetParam().cp932Hex);
    EXPECT_EQ(Cp932ToUtf8(std::string(bytes.begin(), bytes.end())), GetParam().text);
}

// Decoding is many to one: ED 40 and FA 5C both give 纊, and encoding writes FA 5C, so valid bytes
// may come back changed. A lone 82 has no second byte and gives F700h + 82h = F782h.
INSTANTIATE_TEST_SUITE_P(Bytes, Cp932DecodeTest,
                         ::testing::Values(DecodeCase{"81 60", "～"},
                                           DecodeCase{"ED 40", "纊"}, // NEC selected: same kanji
                                           DecodeCase{"87 90", "≒"}, DecodeCase{"EE F9", "￢"},
                                           DecodeCase{"82", "\uF782"},     // lead byte at the end
                                           DecodeCase{"80 41", "\uF780A"}, // undefined byte
                                           DecodeCase{"", ""}));

class StrayBytesTest : public ::testing::TestWithParam<std::string> {};

// Bytes of a damaged file that decode to no character still come back as they were.
TEST_P(StrayBytesTest, AreWrittenBackAsTheyWereRead) {
    const std::vector<std::uint8_t> bytes = HexBytes(GetParam());
    const std::string text = Cp932ToUtf8(std::string(bytes.begin(), bytes.end()));
    const std::optional<std::string> again = Utf8ToCp932(text);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(HexString(AsBytes(*again)), HexString(bytes));
}

// In "82 20 82 A0" the 20h cannot be a second byte, so the first 82 is stray and the space and あ
// are read normally. "81 81 81" is one pair and a stray lead.
INSTANTIATE_TEST_SUITE_P(Damaged, StrayBytesTest,
                         ::testing::Values("82", "80 41", "82 20 82 A0", "FD FE FF A0", "E0 7F 41",
                                           "81 81 81"));

// A stray lead byte written before the bytes of the next character could pair with them: such
// text is not held (and is stored as UTF-8 instead).
TEST(StrayBytesTest, AStrayLeadThatWouldPairIsNotHeld) {
    // EE 74 is a NEC-selected kanji that is written as its IBM bytes FB 91; EE FB would pair.
    const std::string text = Cp932ToUtf8(std::string("\xEE\xEE\x74", 3));
    // The first EE forms no character with the second and is kept as a stray; the second pairs
    // with 74.
    EXPECT_EQ(text, "\uF7EE\u7FA1");
    EXPECT_FALSE(Utf8ToCp932(text).has_value());
    // Two strays in a row are held, because EE EE is not a character and reads back as the same
    // two strays.
    EXPECT_EQ(Utf8ToCp932("\uF7EE\uF7EE"), std::string("\xEE\xEE"));
}

TEST(Utf16Test, DecodesPairsAndReplacesLoneSurrogates) {
    // 3D D8 00 DE holds the units D83Dh and DE00h, low byte first: 10000h + 3Dh * 400h + 200h =
    // 1F600h.
    EXPECT_EQ(Utf16LeToUtf8(HexBytes("42 30 3D D8 00 DE 41 00")), "あ😀A");
    // Only the lone surrogate is replaced; the A after it must not be swallowed as its second
    // half.
    EXPECT_EQ(Utf16LeToUtf8(HexBytes("3D D8 41 00")), "\uFFFD"
                                                      "A");
    EXPECT_EQ(Utf16LeToUtf8(HexBytes("00 DE")), "\uFFFD");
}

} // namespace
} // namespace velmo::test
