// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../non_files.h"
#include "playback/soundfont_locator.h"
#include "temp_path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Checks in which order SoundFontLocator offers files, using a folder tree built afresh for each
// test. A test places small files with Touch(), then asks a new Locator() either for its one
// choice, Locate(), or for the whole list, Candidates(). The data folder, the named default files
// and the two searched folders all lie under root_, so installed SoundFonts do not matter. Only
// the test of SystemDefaults() looks at real paths.
class SoundFontLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what a run that never reached TearDown may have left, since a stray file would
        // change the order found.
        fs::remove_all(root_);
        fs::create_directories(data_);
        fs::create_directories(system_);
        fs::create_directories(other_);
        // Only the folder is made: the default file itself is missing until a test touches it.
        fs::create_directories(fluidDefault_.parent_path());
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Touch(const fs::path& path) { std::ofstream(path) << "RIFF"; }

    SoundFontLocator Locator() const {
        return SoundFontLocator(data_, {fluidDefault_, system_ / "default-GM.sf2"},
                                {system_, other_});
    }

    // Members are initialised in the order they are declared, so root_ must stay ahead of the
    // paths derived from it. The test's name keeps tests of one process apart.
    fs::path root_ = test::TempPath(
        "sf2_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::path data_ = root_ / "data";
    fs::path system_ = root_ / "sf2";
    fs::path other_ = root_ / "soundfonts";
    fs::path fluidDefault_ = root_ / "sf3" / "default-GM.sf3";
};

TEST_F(SoundFontLocatorTest, UsersOwnSoundFontInDataFolderComesFirst) {
    Touch(system_ / "default-GM.sf2");
    // The extension in capitals checks that the match ignores case.
    Touch(data_ / "Mine.SF2");
    EXPECT_EQ(Locator().Locate(), data_ / "Mine.SF2");
}

TEST_F(SoundFontLocatorTest, EveryPlaceIsTriedInItsOrder) {
    Touch(other_ / "B.sf2");
    Touch(system_ / "A.sf3");
    Touch(system_ / "default-GM.sf2");
    Touch(fluidDefault_);
    Touch(data_ / "z.sf3");
    Touch(data_ / "Mine.SF2");
    // The files were made in exactly the reverse of this order, so the order of creation cannot
    // explain the result. default-GM.sf2 is both a named default and a file in a searched folder,
    // yet it appears once, at its earlier place.
    EXPECT_EQ(
        Locator().Candidates(),
        (std::vector<fs::path>{data_ / "Mine.SF2", data_ / "z.sf3", fluidDefault_,
                               system_ / "default-GM.sf2", system_ / "A.sf3", other_ / "B.sf2"}));
}

TEST_F(SoundFontLocatorTest, OnlyRegularFilesAreOffered) {
    // All three names carry a SoundFont's extension, so only the kind of file can rule them out.
    test::MakeNonFile(test::NonFile::Fifo, data_ / "fifo.sf2");
    test::MakeNonFile(test::NonFile::Directory, data_ / "folder.sf3");
    test::MakeNonFile(test::NonFile::DeviceLink, data_ / "zero.sf2");
    Touch(data_ / "real.sf2");
    EXPECT_EQ(Locator().Candidates(), (std::vector<fs::path>{data_ / "real.sf2"}));
}

TEST_F(SoundFontLocatorTest, FluidSynthsOwnDefaultIsAmongTheSystemDefaults) {
    const std::vector<fs::path> defaults = SoundFontLocator::SystemDefaults();
    // Stops the test here, because back() and front() on an empty vector are undefined.
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.back(), SoundFontLocator::kSystemDefault);
    // Debian's FluidSynth names its own: the package's link to the General MIDI set.
    EXPECT_EQ(defaults.front(), "/usr/share/sounds/sf3/default-GM.sf3");
}

TEST_F(SoundFontLocatorTest, SystemDefaultBeforeOtherInstalledFiles) {
    Touch(data_ / "notes.txt");
    // A.sf2 comes before default-GM.sf2 by name, so only the rank of a named default can put the
    // latter first.
    Touch(system_ / "A.sf2");
    Touch(system_ / "default-GM.sf2");
    EXPECT_EQ(Locator().Locate(), system_ / "default-GM.sf2");
}

TEST_F(SoundFontLocatorTest, BrokenDefaultLinkFallsBackToFoldersInOrder) {
    // The link's target is never created, so the default exists as a name only and must be passed
    // over.
    fs::create_symlink(root_ / "missing.sf2", system_ / "default-GM.sf2");
    Touch(other_ / "A.sf2");
    EXPECT_EQ(Locator().Locate(), other_ / "A.sf2");
    // Z.sf2 wins over A.sf2 because the order of the folders counts before the order of the names.
    Touch(system_ / "Z.sf2");
    EXPECT_EQ(Locator().Locate(), system_ / "Z.sf2");
}

TEST_F(SoundFontLocatorTest, NothingFoundAndMissingFoldersAreQuiet) {
    // The system folder stays but is empty, so this covers missing folders and an empty one
    // together; the answer is an empty optional, not an exception.
    fs::remove_all(data_);
    fs::remove_all(other_);
    EXPECT_EQ(Locator().Locate(), std::nullopt);
}

} // namespace
} // namespace velmo
