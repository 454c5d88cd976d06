// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../non_files.h"
#include "store/atomic_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::span<const std::byte> Bytes(const std::string& text) {
    return std::as_bytes(std::span(text));
}

class AtomicFileTest : public ::testing::Test {
protected:
    AtomicFileTest() {
        char pattern[] = "/tmp/velmo-atomic-XXXXXX";
        folder_ = ::mkdtemp(pattern);
    }
    ~AtomicFileTest() override { fs::remove_all(folder_); }

    fs::path Put(const std::string& name, const std::string& content) const {
        std::ofstream(folder_ / name, std::ios::binary) << content;
        return folder_ / name;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // Writes content to path in the way asked; answers Replace's result and error.
    static std::pair<bool, int> WriteWhole(const fs::path& path, AtomicFile::Target target,
                                           const std::string& content) {
        AtomicFile file(path.string(), target, AtomicFile::Durability::Synced);
        const bool replaced =
            file.IsOpen() && file.Write(Bytes(content)) && file.Finish() && file.Replace();
        return {replaced, file.Error()};
    }

    fs::path folder_;
};

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Through a link the file it leads to is replaced; whatever is not a regular file is left
// standing as it was, link or not, and nothing of the write stays beside it.
TEST_F(AtomicFileTest, AWriteThroughLinksReplacesOnlyARegularFile) {
    const fs::path out = folder_ / "out";
    Put("elsewhere", "old");
    fs::create_symlink(folder_ / "elsewhere", out);
    ASSERT_EQ(WriteWhole(out, AtomicFile::Target::LinkedFile, "new"), std::make_pair(true, 0));
    EXPECT_TRUE(fs::is_symlink(out));
    EXPECT_EQ(Content(folder_ / "elsewhere"), "new");
    EXPECT_THAT(Names(), UnorderedElementsAre("out", "elsewhere"));
    fs::remove(out);
    fs::remove(folder_ / "elsewhere");

    for (const test::NonFile kind : test::kNonFiles) {
        SCOPED_TRACE(test::NonFileName(kind));
        test::MakeNonFile(kind, out);
        const fs::file_status before = fs::symlink_status(out);
        EXPECT_EQ(WriteWhole(out, AtomicFile::Target::LinkedFile, "new"),
                  std::make_pair(false, EEXIST));
        EXPECT_EQ(fs::symlink_status(out).type(), before.type());
        EXPECT_THAT(Names(), ElementsAre("out"));
        fs::remove(out);
    }
}

// A link put in the file's place while the write was under way is left standing, with the file
// it leads to: the write followed the links once, when it began.
TEST_F(AtomicFileTest, ALinkMadeWhileAWriteIsUnderWayIsKept) {
    const fs::path out = Put("out", "old");
    const fs::path elsewhere = Put("elsewhere", "theirs");
    AtomicFile file(out.string(), AtomicFile::Target::LinkedFile, AtomicFile::Durability::Synced);
    ASSERT_TRUE(file.IsOpen() && file.Write(Bytes("new")) && file.Finish());
    fs::remove(out);
    fs::create_symlink(elsewhere, out);
    EXPECT_FALSE(file.Replace());
    EXPECT_EQ(file.Error(), EEXIST);
    EXPECT_TRUE(fs::is_symlink(out));
    EXPECT_EQ(Content(elsewhere), "theirs");
}
// A library's own name: a link there is replaced by the file and what it led to is kept, and
// the new file keeps the permissions the old one had.
TEST_F(AtomicFileTest, AWriteOfTheNameReplacesALinkAndKeepsThePermissions) {
    const fs::path linked = Put("linked", "theirs");
    fs::permissions(linked, fs::perms(0604));
    const fs::path out = folder_ / "out";
    fs::create_symlink(linked, out);
    ASSERT_EQ(WriteWhole(out, AtomicFile::Target::Name, "new"), std::make_pair(true, 0));
    EXPECT_FALSE(fs::is_symlink(out));
    EXPECT_EQ(Content(out), "new");
    EXPECT_EQ(Content(linked), "theirs");
    EXPECT_EQ(fs::status(out).permissions(), fs::perms(0604));
}

// The bytes come in pieces and a header may be completed last; until Replace nothing but a
// file of the write's own is touched, and a write abandoned before it leaves nothing behind,
// whatever names of the kind a write gives already stood there.
TEST_F(AtomicFileTest, PiecesGoInAFileOfTheirOwnUntilReplaced) {
    const fs::path out = Put("out", "old");
    Put("out.part", "user's");
    Put("out.tmp-AAAAAAAA", "user's");
    {
        AtomicFile file(out.string(), AtomicFile::Target::LinkedFile,
                        AtomicFile::Durability::Unsynced);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(file.Write(Bytes("..cd")));
        EXPECT_TRUE(file.Write(Bytes("ef")));
        EXPECT_TRUE(file.WriteAt(0, Bytes("ab")));
        EXPECT_TRUE(file.Write(Bytes("g")));
        EXPECT_EQ(Content(file.TemporaryPath()), "abcdefg");
        EXPECT_TRUE(file.Finish());
        EXPECT_EQ(Content(out), "old");
        EXPECT_EQ(Names().size(), 4u);
    }
    EXPECT_THAT(Names(), UnorderedElementsAre("out", "out.part", "out.tmp-AAAAAAAA"));
    EXPECT_EQ(Content(out), "old");

    AtomicFile file(out.string(), AtomicFile::Target::LinkedFile, AtomicFile::Durability::Synced);
    EXPECT_TRUE(file.Write(Bytes("new")) && file.Finish() && file.Replace());
    EXPECT_EQ(Content(out), "new");
    EXPECT_EQ(Content(folder_ / "out.part"), "user's");
    EXPECT_EQ(Content(folder_ / "out.tmp-AAAAAAAA"), "user's");
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenIsToldAtOnce) {
    AtomicFile file((folder_ / "missing" / "out").string(), AtomicFile::Target::LinkedFile,
                    AtomicFile::Durability::Synced);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), ENOENT);
    EXPECT_FALSE(file.Write(Bytes("x")) || file.Finish() || file.Replace());
}

} // namespace
} // namespace velmo
