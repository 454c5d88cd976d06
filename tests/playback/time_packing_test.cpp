// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/time_packing.h"

#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

// Checks how PackTime() turns milliseconds into packed SMPTE time at 24 frames per second and into
// plain milliseconds. A frame lasts 1000 / 24 = 41.67 ms and a part of a frame is dropped, so 41
// ms is still frame 0 and 42 ms is frame 1.
struct Packing {
    std::uint64_t milliseconds;
    PackedTime smpte24;
};

void PrintTo(const Packing& c, std::ostream* out) {
    *out << c.milliseconds << " ms";
}

class PacksSmpte24 : public ::testing::TestWithParam<Packing> {};

TEST_P(PacksSmpte24, HoursMinutesSecondsAndFrames) {
    EXPECT_EQ(PackTime(GetParam().milliseconds, TimeFormat::Smpte24), GetParam().smpte24);
}

// 999 ms is 23.98 frames and stays at frame 23 without rounding into the next second; 61,500 ms is
// 1 min 1 s and 12 frames.
INSTANTIATE_TEST_SUITE_P(Times, PacksSmpte24,
                         ::testing::Values(Packing{0, 0}, Packing{41, 0},
                                           Packing{42, PackSmpte24(0, 0, 0, 1)},
                                           Packing{999, PackSmpte24(0, 0, 0, 23)},
                                           Packing{61'500, PackSmpte24(0, 1, 1, 12)},
                                           Packing{3'723'000, PackSmpte24(1, 2, 3, 0)}));

TEST(PackTime, MillisecondsStayAsTheyAreUpToTheirLimit) {
    EXPECT_EQ(PackTime(69'888, TimeFormat::Milliseconds), 69'888u);
    // 2^40 does not fit 32 bits and is held at the maximum; plain truncation would give 0.
    EXPECT_EQ(PackTime(1ull << 40, TimeFormat::Milliseconds), UINT32_MAX);
}

} // namespace
} // namespace velmo
