// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data_folder.h"
#include "library/in_out_error.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Checks where the program keeps its data: beside the executable when that folder will do,
// otherwise in a velmo folder under the XDG data home or the user's home. Each test works under a
// temporary root that the fixture makes and removes, so the real home is not touched. The
// parameterised test prepares the executable's folder as its case says, calls ChooseDataFolder and
// compares the result; the other two cover a fallback that cannot be made and the finding of the
// executable's folder.
class DataFolderTest : public ::testing::Test {
protected:
    DataFolderTest() {
        char pattern[] = "/tmp/velmo-data-folder-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~DataFolderTest() override { fs::remove_all(root_); }
    fs::path root_;
};

// Missing means the test does not create the folder before it asks.
enum class Folder { Writable, ReadOnly, Missing };

struct DataFolderCase {
    const char* name;
    const char* executableFolder; // relative to the test's root
    Folder folder;
    // Unset, empty and relative values are separate cases, and all three must lead to the home
    // folder.
    std::optional<std::string> xdgDataHome; // relative to the test's root when it starts with @
    const char* expected;                   // relative to the test's root
};

// GoogleTest finds this by its argument's type and prints the case's name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const DataFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class DataFolderRuleTest : public DataFolderTest,
                           public ::testing::WithParamInterface<DataFolderCase> {};

TEST_P(DataFolderRuleTest, ChoosesTheFolder) {
    const DataFolderCase& c = GetParam();
    const fs::path executableFolder = root_ / c.executableFolder;
    if (c.folder != Folder::Missing) {
        fs::create_directories(executableFolder);
    }
    if (c.folder == Folder::ReadOnly) {
        fs::permissions(executableFolder, fs::perms::owner_read | fs::perms::owner_exec);
        // Root may write whatever the permission bits say, so the read-only case cannot be set up
        // for that user and is skipped.
        if (access(executableFolder.c_str(), W_OK) == 0) {
            GTEST_SKIP() << "the permissions do not bind this user (root)";
        }
    }
    std::optional<std::string> xdg = c.xdgDataHome;
    if (xdg && xdg->starts_with('@')) {
        // "@xdg" becomes the root's xdg folder, an absolute path, while "relative/data" is passed
        // on as it is.
        xdg = (root_ / xdg->substr(1)).string();
    }
    const fs::path chosen = ChooseDataFolder(executableFolder, xdg, root_ / "home");
    EXPECT_EQ(chosen, root_ / c.expected);
    // Nothing above creates the fallback folders, so for those cases this shows that
    // ChooseDataFolder made the folder itself.
    EXPECT_TRUE(fs::is_directory(chosen));
}

// A folder named bin is passed over even when it is writable, with or without a slash at its end,
// but "binaries" is used like any other.
INSTANTIATE_TEST_SUITE_P(
    Folders, DataFolderRuleTest,
    ::testing::Values(
        DataFolderCase{"WritableFolder", "unpacked/velmo", Folder::Writable, "@xdg",
                       "unpacked/velmo"},
        DataFolderCase{"WritableBinFolder", "home/.local/bin", Folder::Writable, "@xdg",
                       "xdg/velmo"},
        DataFolderCase{"BinFolderWithSlash", "opt/velmo/bin/", Folder::Writable, std::nullopt,
                       "home/.local/share/velmo"},
        DataFolderCase{"FolderNamedLikeBin", "binaries", Folder::Writable, "@xdg", "binaries"},
        DataFolderCase{"ReadOnlyFolder", "readonly", Folder::ReadOnly, "@xdg", "xdg/velmo"},
        DataFolderCase{"ReadOnlyBinFolder", "usr/bin", Folder::ReadOnly, std::nullopt,
                       "home/.local/share/velmo"},
        DataFolderCase{"MissingFolderXdgUnset", "missing/bin", Folder::Missing, std::nullopt,
                       "home/.local/share/velmo"},
        DataFolderCase{"MissingFolderXdgEmpty", "missing", Folder::Missing, "",
                       "home/.local/share/velmo"},
        DataFolderCase{"MissingFolderXdgRelative", "missing", Folder::Missing, "relative/data",
                       "home/.local/share/velmo"},
        DataFolderCase{"MissingFolderXdgAbsolute", "missing", Folder::Missing, "@xdg",
                       "xdg/velmo"}),
    [](const auto& test) { return test.param.name; });

TEST_F(DataFolderTest, AFallbackFolderThatCannotBeMadeRaisesAnInOutErrorThatNamesIt) {
    std::ofstream(root_ / "file") << "in the way";
    const std::string folder = (root_ / "file" / "velmo").string();
    try {
        // The executable's folder is missing and the data home is a plain file, so making "velmo"
        // below it fails with ENOTDIR.
        ChooseDataFolder(root_ / "missing", (root_ / "file").string(), root_);
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), ENOTDIR);
        EXPECT_STREQ(error.what(),
                     (folder + " を作成できません: 途中にフォルダでないものがあります").c_str());
        EXPECT_EQ(error.English(), "cannot create " + folder + ": Not a directory");
    }
}

TEST_F(DataFolderTest, TheExecutableFolderDoesNotDependOnTheWorkingFolder) {
    const fs::path before = ExecutableFolder();
    const fs::path working = fs::current_path();
    fs::current_path(root_);
    const fs::path after = ExecutableFolder();
    // Put back before the fixture deletes root_, which would otherwise still be the working folder
    // of the tests that follow.
    fs::current_path(working);
    EXPECT_EQ(after, before);
    // Two equal but wrong answers would pass the check above; finding the test program there shows
    // that the folder is the right one.
    EXPECT_TRUE(fs::exists(before / "velmo_app_tests"));
}

} // namespace
} // namespace velmo
