// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../non_files.h"
#include "library/folder_files.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

using ::testing::ElementsAreArray;

// One thing put into the folder before the walk: a file, a folder, a link (path -> target,
// relative to the link's folder), a FIFO, or a folder nobody may read.
struct Entry {
    // Closed differs from Folder in that it gets a file inside and then loses all permissions, so
    // only a privileged walk can find that file.
    enum Kind { File, Folder, Link, Fifo, Closed } kind;
    std::string path;
    // Read for links alone; the default lets the other kinds be written with two values.
    std::string target = {};
};

// A folder tree given as a list of entries, with the files the walk must return from it.
struct WalkCase {
    const char* name;
    std::vector<Entry> entries;
    // The files found, relative to the folder walked, in their order.
    std::vector<std::string> found;
    // Found as well when the walk may read every folder (as root).
    std::vector<std::string> foundByRoot = {};
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

// Builds each case's tree in a folder of its own. Closed folders are remembered as they are made,
// because they need their permissions back before they can be removed.
class FolderWalk : public ::testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override {
        // The process ID and the case name keep test processes running side by side out of each
        // other's trees.
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("velmo-walk-" + std::to_string(::getpid()) + "-" + GetParam().name);
        // Clears what an aborted run with the same process ID may have left, since stray files
        // would show up in the walk.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override {
        // An ordinary user cannot list or empty a folder without permissions, so remove_all would
        // fail on it if this came later.
        for (const std::filesystem::path& closed : closed_) {
            std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
        }
        std::filesystem::remove_all(root_);
    }
    void Make(const Entry& entry) {
        const std::filesystem::path path = root_ / entry.path;
        // Lets a case name "a/c/d.mid" without listing "a" and "a/c" first.
        std::filesystem::create_directories(path.parent_path());
        switch (entry.kind) {
        case Entry::File:
            std::ofstream(path) << "MThd";
            break;
        case Entry::Folder:
            std::filesystem::create_directories(path);
            break;
        case Entry::Link:
            // The target is stored as given and need not exist, which is how the dangling link is
            // made.
            std::filesystem::create_symlink(entry.target, path);
            break;
        case Entry::Fifo:
            test::MakeNonFile(test::NonFile::Fifo, path);
            break;
        case Entry::Closed:
            std::filesystem::create_directories(path);
            // The file has to go in before the permissions are taken away, as afterwards only root
            // could create it.
            std::ofstream(path / "inside.mid") << "MThd";
            std::filesystem::permissions(path, std::filesystem::perms::none);
            closed_.push_back(path);
            break;
        }
    }

    std::filesystem::path root_;
    std::vector<std::filesystem::path> closed_;
};

// Matches the last three characters, in lower case and without asking for a dot: "Xmid" passes,
// while "song.MID" and "song.midi" do not.
bool EndsInMid(const std::filesystem::path& name) {
    const std::string text = name.string();
    // The size is tested first because size() - 3 would wrap around for a shorter name.
    return text.size() >= 3 && text.compare(text.size() - 3, 3, "mid") == 0;
}

TEST_P(FolderWalk, FindsTheRegularFilesItTakesInPathOrder) {
    for (const Entry& entry : GetParam().entries) {
        Make(entry);
    }
    // Stays false throughout, so the walk runs to its end.
    const std::atomic<bool> stop = false;
    std::vector<std::string> found;
    for (const std::filesystem::path& file : RegularFilesBelow(root_, EndsInMid, stop)) {
        // Made relative to the root so that results can be compared with the short paths of the
        // case.
        found.push_back(file.lexically_relative(root_).string());
    }
    std::vector<std::string> expected = GetParam().found;
    // Rights do not hold root back.
    if (::geteuid() == 0) {
        // The extra files go at the end and are then sorted into place: "a.mid", "c.mid" and
        // "b/inside.mid" become "a.mid", "b/inside.mid", "c.mid".
        expected.insert(expected.end(), GetParam().foundByRoot.begin(),
                        GetParam().foundByRoot.end());
        std::sort(expected.begin(), expected.end());
    }
    // The order counts here, not just the set of files.
    EXPECT_THAT(found, ElementsAreArray(expected));
}

// The link cases show that a folder is entered once, under the first path that reaches it. "in/b"
// leads to "outside", so "in/c" and "outside" itself add nothing later. Files are not held to
// this: "far.mid" is found both as "in/a.mid" and as "in/b/far.mid". The name filter concerns
// files alone, since folders such as "a" are entered without matching it.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderWalk,
    ::testing::Values(WalkCase{"Empty", {}, {}},
                      WalkCase{"NestedFoldersByNameAtEveryLevel",
                               {{Entry::File, "b.mid"},
                                {Entry::File, "a/z.mid"},
                                {Entry::File, "a/c/d.mid"},
                                {Entry::File, "a/b.mid"},
                                {Entry::File, "c.mid"}},
                               {"a/b.mid", "a/c/d.mid", "a/z.mid", "b.mid", "c.mid"}},
                      WalkCase{"NamesNotEndingInMidArePassedOver",
                               {{Entry::File, "song.MID"},
                                {Entry::File, "song.midi"},
                                {Entry::File, "notes.txt"},
                                {Entry::File, "Xmid"},
                                {Entry::File, "folder.mid/in.mid"}},
                               {"Xmid", "folder.mid/in.mid"}},
                      WalkCase{"ALinkBackUpTheTreeEndsThere",
                               {{Entry::File, "a/one.mid"},
                                {Entry::Link, "a/loop", ".."},
                                {Entry::Link, "a/self", "."},
                                {Entry::File, "two.mid"}},
                               {"a/one.mid", "two.mid"}},
                      WalkCase{"LinksToFilesAndFoldersOutsideAreFollowedOnce",
                               {{Entry::File, "outside/far.mid"},
                                {Entry::Link, "in/a.mid", "../outside/far.mid"},
                                {Entry::Link, "in/b", "../outside"},
                                {Entry::Link, "in/c", "../outside"},
                                {Entry::Link, "in/dangling.mid", "nowhere.mid"}},
                               {"in/a.mid", "in/b/far.mid"}},
                      WalkCase{"WhatIsNoRegularFileIsPassedOver",
                               {{Entry::Fifo, "pipe.mid"},
                                {Entry::Link, "zero.mid", "/dev/zero"},
                                {Entry::File, "real.mid"}},
                               {"real.mid"}},
                      WalkCase{
                          "AFolderThatCannotBeReadIsPassedOver",
                          {{Entry::File, "a.mid"}, {Entry::Closed, "b"}, {Entry::File, "c.mid"}},
                          {"a.mid", "c.mid"},
                          {"b/inside.mid"}}),
    [](const auto& test) { return test.param.name; });

TEST(FolderWalkStop, EndsWithWhatItFound) {
    // The flag is set before the walk starts and the filter takes every name, so an empty result
    // can't be put down to the filter.
    const std::atomic<bool> stop = true;
    EXPECT_TRUE(RegularFilesBelow(
                    std::filesystem::path(::testing::TempDir()),
                    [](const std::filesystem::path&) { return true; }, stop)
                    .empty());
}

} // namespace
} // namespace velmo
