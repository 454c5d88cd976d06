// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../printed_text.h"
#include "library/table_sort_keys.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

namespace velmo {
namespace {

// The collator the table stands in for: Japanese, letter case ignored.
std::unique_ptr<icu::Collator> JapaneseSecondary() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale::getJapanese(), status));
    EXPECT_TRUE(U_SUCCESS(status));
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

std::vector<std::uint8_t> CollatorKey(const icu::Collator& collator, const std::string& text) {
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF8(text);
    std::vector<std::uint8_t> key(static_cast<std::size_t>(collator.getSortKey(utf16, nullptr, 0)));
    collator.getSortKey(utf16, key.data(), static_cast<std::int32_t>(key.size()));
    key.pop_back(); // the closing NUL
    return key;
}

class TableSortKeysTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        collator_ = JapaneseSecondary().release();
        table_ = new TableSortKeys(*collator_);
    }
    static void TearDownTestSuite() {
        delete table_;
        delete collator_;
    }

    // The table's key, when it writes one, is the collator's byte for byte.
    static bool WritesTheCollatorsKey(const std::string& text) {
        std::vector<std::uint8_t> keys = {0xAB}; // a key goes behind what the buffer holds
        if (!table_->Append(text, keys)) {
            EXPECT_EQ(keys, std::vector<std::uint8_t>{0xAB}) << test::PrintedText(text);
            return false;
        }
        keys.erase(keys.begin());
        EXPECT_EQ(keys, CollatorKey(*collator_, text)) << test::PrintedText(text);
        return true;
    }

    static inline icu::Collator* collator_ = nullptr;
    static inline TableSortKeys* table_ = nullptr;
};

TEST_F(TableSortKeysTest, WritesTheCollatorsKeysOfCommonTexts) {
    // Letter case, kana of both kinds, voiced kana, full and half width, digits, punctuation,
    // kanji in and beyond the common set, line breaks, long runs of one lead byte and of common
    // secondary weights.
    const char* const texts[] = {
        "",
        "abc",
        "ABC",
        "Song number 12",
        "日本の歌 第12番",
        "あいうえお",
        "アイウエオ",
        "がぎぐげご ぱぴぷぺぽ",
        "ｶﾞｷﾞｸﾞ ｱｲｳ",
        "ＡＢＣ１２３",
        "!?\"#$%&'()*+,-./:;<=>@[\\]^_`{|}~",
        "作曲者\r\n二行目\r\n",
        "\r\n",
        "鬱 𠮟",
        "㐀丂 龥",
        "Ünïcödé café",
        "♪☆★ 〜 ・「」『』【】",
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        "漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字",
    };
    int written = 0;
    for (const char* text : texts) {
        written += WritesTheCollatorsKey(text) ? 1 : 0;
    }
    // The table must hold the common characters, or every key would go to the collator.
    EXPECT_GE(written, 15);
    EXPECT_TRUE(WritesTheCollatorsKey("Song number 12"));
    EXPECT_TRUE(WritesTheCollatorsKey("日本の歌 第12番"));
    EXPECT_TRUE(WritesTheCollatorsKey("ｶﾞｷﾞｸﾞ ｱｲｳ"));
}

TEST_F(TableSortKeysTest, LeavesContextsAndOtherTextsToTheCollator) {
    const std::string texts[] = {
        "ラブ・ストーリー", // the prolonged sound mark takes the vowel before it
        "ゝゞ",             // so do the iteration marks
        "e\xCC\x81",        // a combining mark
        "한국어",           // conjoining syllables
        "𝄞 clef",           // beyond the basic plane
        "bad \xFF\xFE",     // not UTF-8
        "over\xC0\xAFlong", // an overlong form
        "cut \xE3\x81",     // cut short
        "surrogate \xED\xA0\x80",
        "L·l", // a contraction of the collator's
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(WritesTheCollatorsKey(text)) << test::PrintedText(text);
    }
}

TEST_F(TableSortKeysTest, RandomTextsOfMixedCharactersGetTheCollatorsKeys) {
    const std::vector<std::string> alphabet = {"a",  "B",  "z",  "0",  "9",  " ",  "-",  ".",  "\r",
                                               "\n", "あ", "ア", "が", "ぱ", "ゃ", "ｱ",  "ﾞ",  "ｶ",
                                               "Ａ", "ｚ", "１", "日", "本", "歌", "鬱", "丂", "é",
                                               "Ω",  "Ж",  "♪",  "〜", "・", "　"};
    std::mt19937 random(11);
    int written = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int j = 0; j < length; ++j) {
            text += alphabet[random() % alphabet.size()];
        }
        written += WritesTheCollatorsKey(text) ? 1 : 0;
    }
    EXPECT_EQ(written, 3000);
}

} // namespace
} // namespace velmo
