#include "app/data_folder.h"
#include "library/in_out_error.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    DataFolderTest() {
        char pattern[] = "/tmp/velmo-data-folder-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~DataFolderTest() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(DataFolderTest, AWritableExecutableFolderHoldsTheData) {
    EXPECT_EQ(ChooseDataFolder(root_, root_ / "xdg", root_ / "home"), root_);
    EXPECT_FALSE(fs::exists(root_ / "xdg"));
}

struct FallbackCase {
    const char* name;
    std::optional<std::string> xdgDataHome; // relative to the test's root when it starts with @
    const char* expected;                   // relative to the test's root
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
    *out << c.name;
}

class DataFolderFallbackTest : public DataFolderTest,
                               public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(DataFolderFallbackTest, AnUnwritableExecutableFolderFallsBackToTheUserDataFolder) {
    std::optional<std::string> xdg = GetParam().xdgDataHome;
    if (xdg && xdg->starts_with('@')) {
        xdg = (root_ / xdg->substr(1)).string();
    }
    // A folder that does not exist cannot be written to, whoever runs the test.
    const fs::path folder = ChooseDataFolder(root_ / "missing" / "bin", xdg, root_ / "home");
    EXPECT_EQ(folder, root_ / GetParam().expected);
    EXPECT_TRUE(fs::is_directory(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DataFolderFallbackTest,
    ::testing::Values(FallbackCase{"Unset", std::nullopt, "home/.local/share/velmo"},
                      FallbackCase{"Empty", "", "home/.local/share/velmo"},
                      FallbackCase{"Relative", "relative/data", "home/.local/share/velmo"},
                      FallbackCase{"Absolute", "@xdg", "xdg/velmo"}),
    [](const auto& test) { return test.param.name; });

TEST_F(DataFolderTest, AFallbackFolderThatCannotBeMadeRaisesAnInOutError) {
    std::ofstream(root_ / "file") << "in the way";
    EXPECT_THROW(ChooseDataFolder(root_ / "missing", (root_ / "file").string(), root_),
                 EInOutError);
}

TEST_F(DataFolderTest, TheExecutableFolderDoesNotDependOnTheWorkingFolder) {
    const fs::path before = ExecutableFolder();
    const fs::path working = fs::current_path();
    fs::current_path(root_);
    const fs::path after = ExecutableFolder();
    fs::current_path(working);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fs::exists(before / "velmo_app_tests"));
}

} // namespace
} // namespace velmo
