// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/fluid_driver_output.h"
#include "playback/sound_library_logs.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace velmo {
namespace {

// Tries an ALSA device that does not exist, which makes both FluidSynth and ALSA report errors,
// and answers what reached standard error.
std::string StderrOfAFailedAlsaOpen() {
    // VELMO_DEBUG is already set or unset for the case at hand when the routing is installed, and
    // the routing comes before the first FluidSynth call.
    RouteSoundLibraryLogs();
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setstr(settings, "audio.alsa.device", "velmo_no_such_device");
    ::testing::internal::CaptureStderr();
    // Only this call runs while standard error is captured, so nothing printed while the settings
    // were made counts.
    auto output =
        FluidDriverOutput::Open(settings, "alsa", [](int, float*, float*) { return false; });
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, nullptr);
    // The check above does not stop the test, so an output that did open after all is closed here,
    // before the settings it was given are deleted.
    output.reset();
    delete_fluid_settings(settings);
    return printed;
}

struct LogCase {
    const char* name;
    const char* debug; // VELMO_DEBUG, unset when null
    bool printed;
};

void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

class SoundLibraryLogs : public ::testing::TestWithParam<LogCase> {
protected:
    // The environment belongs to the whole process, so a value left behind would reach the tests
    // that run later.
    void TearDown() override { unsetenv("VELMO_DEBUG"); }
};

TEST_P(SoundLibraryLogs, ReachStandardErrorOnlyWhenDebugging) {
    const LogCase& c = GetParam();
    // Null and "" are different cases: null removes the variable, while "" leaves it present but
    // empty. The last argument of setenv replaces a value that is already there.
    if (c.debug != nullptr) {
        setenv("VELMO_DEBUG", c.debug, 1);
    } else {
        unsetenv("VELMO_DEBUG");
    }
    const std::string printed = StderrOfAFailedAlsaOpen();
    if (c.printed) {
        EXPECT_NE(printed.find("fluidsynth: error:"), std::string::npos) << printed;
        EXPECT_NE(printed.find("ALSA lib "), std::string::npos) << printed;
    } else {
        // A quiet run must print nothing at all, so one stray line from either library fails it.
        EXPECT_EQ(printed, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, SoundLibraryLogs,
                         ::testing::Values(LogCase{"Unset", nullptr, false},
                                           LogCase{"Empty", "", false}, LogCase{"Set", "1", true}),
                         [](const ::testing::TestParamInfo<LogCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
} // namespace velmo
