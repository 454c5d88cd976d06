// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendered_sound.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;

const fs::path kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const fs::path kRealFile = fs::path(VELMO_TEST_DATA_DIR) / "train_filled_with_cash.mid";

// A play begun 60 s in, with what is in force there chased, sounds as the last ten seconds of a
// play from the start, once the notes struck before 60 s (which a seek does not bring back)
// have died away.
TEST(SeekSound, FromSixtySecondsLikeTheTailOfAPlayFromTheStart) {
    if (!fs::exists(kSmallSoundFont)) {
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    }
    const std::vector<float> whole = test::RenderLeft(kRealFile, kSmallSoundFont);
    const std::vector<float> fromSixty = test::RenderLeft(kRealFile, kSmallSoundFont, 60000);
    // The level of each 50 ms from 62 s on: 0.12 dB apart on average, 2.8 dB at most, where the
    // play from 60 s without what is in force there is 4.4 dB apart on average.
    double sum = 0, worst = 0;
    int windows = 0;
    for (double at = 62; at < 69.8; at += 0.05) {
        const double d = std::fabs(test::RmsDb(whole, at, at + 0.05) -
                                   test::RmsDb(fromSixty, at - 60, at - 59.95));
        sum += d;
        worst = std::max(worst, d);
        ++windows;
    }
    EXPECT_LT(sum / windows, 0.5);
    EXPECT_LT(worst, 6);
}

} // namespace
} // namespace velmo
