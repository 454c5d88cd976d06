// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder_error_text.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

// Checks the message shown when a folder cannot be created: the folder's path, a fixed phrase,
// then a reason chosen by the errno value. Each case supplies a code and the reason expected, and
// the single test puts the same path in front of it.
struct FolderErrorCase {
    const char* name;
    int errorCode;
    std::string text;
};

void PrintTo(const FolderErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class FolderErrorText : public ::testing::TestWithParam<FolderErrorCase> {};

// The folder first, then what the user can do something about, in words.
TEST_P(FolderErrorText, NamesTheFolderAndTheReason) {
    // The path contains non-ASCII characters, which must come through unchanged.
    EXPECT_EQ(CannotCreateFolderText("/home/ユーザー/velmo/MidiFile", GetParam().errorCode),
              "/home/ユーザー/velmo/MidiFile を作成できません: " + GetParam().text);
}

// Five codes have wording of their own. EIO stands for the rest, which fall back to a general text
// ending in the number, here 5 for EIO on Linux.
INSTANTIATE_TEST_SUITE_P(
    Codes, FolderErrorText,
    ::testing::Values(FolderErrorCase{"FileInTheWay", EEXIST, "同じ名前のファイルがあります"},
                      FolderErrorCase{"NoPermission", EACCES, "書き込む権限がありません"},
                      FolderErrorCase{"ReadOnly", EROFS, "読み出し専用のファイルシステムです"},
                      FolderErrorCase{"DiskFull", ENOSPC, "ディスクに空きがありません"},
                      FolderErrorCase{"ParentMissing", ENOENT, "途中のフォルダがありません"},
                      FolderErrorCase{"Other", EIO, "I/O ｴﾗｰ 5"}),
    [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace velmo
