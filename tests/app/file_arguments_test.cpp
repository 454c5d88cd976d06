// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_arguments.h"

#include <QDir>
#include <gtest/gtest.h>

namespace velmo {
namespace {

// A later start hands its files to a window that runs in another folder, so every name it
// passes on must stand on its own.
TEST(FileArguments, BecomeAbsolutePathsOfTheirOwn) {
    const QString here = QDir::currentPath();
    EXPECT_EQ(FileArguments({"song.mid", "../b/曲.MID", "/music/a.mid",
                             "file:///music/with%20space.mid", ""}),
              (QStringList{here + "/song.mid", QDir::cleanPath(here + "/../b/曲.MID"),
                           "/music/a.mid", "/music/with space.mid"}));
}

} // namespace
} // namespace velmo
