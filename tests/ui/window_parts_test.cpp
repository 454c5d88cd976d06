#include "ui/design_scale.h"
#include "ui/library_file_copy.h"
#include "ui/open_dialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>

namespace velmo {
namespace {

using ::testing::ElementsAre;

struct ScaledLength {
    double dpi;
    int designed;
    int shown;
};

class DesignScales : public ::testing::TestWithParam<ScaledLength> {};

TEST_P(DesignScales, TurnDesignedPixelsIntoScreenPixels) {
    EXPECT_EQ(DesignScale(GetParam().dpi)(GetParam().designed), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Screens, DesignScales,
                         ::testing::Values(ScaledLength{120, 27, 27}, ScaledLength{96, 27, 22},
                                           ScaledLength{96, 249, 199}, ScaledLength{144, 27, 32},
                                           ScaledLength{192, 696, 1114}));

// Neighbouring designed rectangles stay flush after scaling.
TEST(DesignScale, KeepsNeighboursFlush) {
    const DesignScale scale(96);
    const QRect left = scale(QRect(16, 5, 27, 27));
    const QRect right = scale(QRect(43, 5, 27, 27));
    EXPECT_EQ(left.right() + 1, right.left());
}

TEST(OpenDialog, FilterListBecomesQtNameFilters) {
    EXPECT_THAT(TOpenDialog::NameFilters(QStringLiteral("MIDI  *.mid|*.mid")),
                ElementsAre(QStringLiteral("MIDI  *.mid (*.mid)")));
    EXPECT_THAT(TOpenDialog::NameFilters(QStringLiteral("MIDI|*.mid;*.midi|All|*")),
                ElementsAre(QStringLiteral("MIDI (*.mid *.midi)"), QStringLiteral("All (*)")));
}

class LibraryCopy : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& name) const {
        return std::filesystem::path(dir_.path().toStdString()) / name;
    }
    void Write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(Path(name).parent_path());
        std::ofstream(Path(name), std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool Copy(const std::string& from, const std::string& to) const {
        return CopyIntoLibrary(QString::fromStdString(Path(from).string()),
                               QString::fromStdString(Path(to).string()));
    }
    QTemporaryDir dir_;
};

TEST_F(LibraryCopy, CopiesAndReplaces) {
    Write("src/a.mid", std::string(200000, 'x'));
    Write("lib/a.mid", "old");
    EXPECT_TRUE(Copy("src/a.mid", "lib/a.mid"));
    EXPECT_EQ(Read("lib/a.mid"), std::string(200000, 'x'));
}

TEST_F(LibraryCopy, AFailedCopyLeavesTheOldFile) {
    Write("lib/a.mid", "old");
    EXPECT_FALSE(Copy("src/missing.mid", "lib/a.mid"));
    EXPECT_EQ(Read("lib/a.mid"), "old");
    EXPECT_FALSE(Copy("lib/a.mid", "no-such-folder/a.mid"));
}

TEST_F(LibraryCopy, TheSameFileByAnotherNameIsLeftAlone) {
    Write("lib/a.mid", "kept");
    std::filesystem::create_directory_symlink(Path("lib"), Path("link"));
    EXPECT_TRUE(Copy("link/a.mid", "lib/a.mid"));
    EXPECT_TRUE(Copy("lib/../lib/a.mid", "lib/a.mid"));
    EXPECT_EQ(Read("lib/a.mid"), "kept");
}

} // namespace
} // namespace velmo
