// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_db_commands.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Runs the database commands in-process and compares the file that "new" writes, byte for byte,
// with one put together by hand in FreshDatabase. Each test has a temporary folder of its own,
// removed afterwards with everything in it. Run keeps output and messages in out_ and err_, which
// have to be read before the next Run, since that empties them.
class ToolDbNewTest : public ::testing::Test {
protected:
    ToolDbNewTest() {
        char pattern[] = "/tmp/velmo-tool-new-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~ToolDbNewTest() override { fs::remove_all(folder_); }

    int Run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return RunDbCommand(args, out_, err_);
    }

    fs::path folder_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// The bytes of a freshly built database, put together from its parts.
std::string FreshDatabase() {
    std::string bytes;
    auto raw = [&](std::initializer_list<int> values) {
        for (const int value : values) {
            bytes.push_back(static_cast<char>(value));
        }
    };
    // One length byte goes before the characters, so a value can have at most 255 of them: "Tag"
    // becomes 3, 'T', 'a', 'g'.
    auto text = [&](const std::string& value) {
        bytes.push_back(static_cast<char>(value.size()));
        bytes += value;
    };
    raw({0xFF, 0x0A, 0x00});
    bytes += "TDATAMODULE";
    // The last four bytes, lowest first, are 0x110 = 272, the number of bytes after this row: 21
    // up to here and 272 below make the 293 the test expects. Adding or removing anything below
    // changes them too.
    raw({0x00, 0x30, 0x10, 0x10, 0x01, 0x00, 0x00});
    bytes += "TPF0";
    text("TDataModule");
    text("VelmoMidiContainer");
    text("Tag");
    raw({0x02, 19});
    text("Height");
    raw({0x02, 0});
    text("Width");
    raw({0x02, 0, 0x00});
    for (const char* vessel : {"SourceVessel", "UserVessel"}) {
        text("TVessel");
        text(vessel);
        text("PublishedID");
        raw({0x02, 0, 0x00, 0x00});
    }
    text("TVessel");
    text("TemplateVessel");
    text("PublishedID");
    raw({0x02, 1, 0x00});
    text("TDataItem");
    text("TemplateVessel_1");
    text("ID");
    raw({0x02, 1});
    text("Template");
    raw({0x06});
    text("Midi");
    text("TextList");
    raw({0x0E, 0x01});
    text("Name");
    raw({0x06});
    text("File");
    raw({0x00, 0x01});
    text("Name");
    raw({0x06});
    text("Artist");
    raw({0x00, 0x00});
    text("BinaryList");
    raw({0x0E, 0x00, 0x00, 0x00, 0x00, 0x00});
    return bytes;
}

TEST_F(ToolDbNewTest, WritesTheFreshDatabaseAFirstStartSaves) {
    const fs::path file = folder_ / "fresh.dfm";
    ASSERT_EQ(Run({"new", file.string()}), 0) << err_.str();
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string expected = FreshDatabase();
    // Checked before the comparison, so that a slip in FreshDatabase itself shows up as a wrong
    // size.
    ASSERT_EQ(expected.size(), 293u);
    EXPECT_EQ(written, expected);

    ASSERT_EQ(Run({"check", file.string()}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "ok records=0 albums=0 entries=0\n");
}

TEST_F(ToolDbNewTest, ReportsAFileThatCannotBeCreated) {
    // The command does not create the absent folder "missing" and ends with 1; a call without a
    // file name ends with 2.
    EXPECT_EQ(Run({"new", (folder_ / "missing" / "fresh.dfm").string()}), 1);
    EXPECT_NE(err_.str().find("を作成できません"), std::string::npos) << err_.str();
    EXPECT_EQ(Run({"new"}), 2);
}

} // namespace
} // namespace velmo
