// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder_files.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace velmo {

namespace {

using FolderIdentity = std::pair<dev_t, ino_t>;

// Collects the regular files below a folder by recursion, depth first. RegularFilesBelow makes
// sure the start is a folder and passes its stat result to Enter, which lists, sorts and visits
// the entries and calls itself for each sub-folder. The folders already entered and the files
// found are shared by all levels of the recursion. The filter and the stop flag are held by
// reference, so both must outlive the walk.
class Walk {
public:
    Walk(const std::function<bool(const std::filesystem::path&)>& takes,
         const std::atomic<bool>& stop)
        : takes_(takes), stop_(stop) {}

    void Enter(const std::filesystem::path& folder, const struct stat& identity) {
        // Device and inode name a folder whatever path led to it, so a link to a parent yields a
        // pair already in the set and the recursion ends.
        if (!entered_.insert({identity.st_dev, identity.st_ino}).second) {
            return;
        }
        std::error_code error;
        std::filesystem::directory_iterator entries(folder, error);
        if (error) {
            return;
        }
        // The file system lists entries in no fixed order, so the names are gathered and sorted
        // before any is visited.
        std::vector<std::filesystem::path> names;
        for (const std::filesystem::directory_entry& entry : entries) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end(),
                  [](const auto& a, const auto& b) { return a.native() < b.native(); });
        for (const std::filesystem::path& name : names) {
            // After a return from a sub-folder the outer loop tests the flag again, so every level
            // stops in turn.
            if (stop_.load(std::memory_order_relaxed)) {
                return;
            }
            const std::filesystem::path path = folder / name;
            struct stat status {};
            // stat follows links: a link counts as what it leads to; a dangling one is passed over.
            if (::stat(path.c_str(), &status) != 0) {
                continue;
            }
            if (S_ISDIR(status.st_mode)) {
                Enter(path, status);
            } else if (S_ISREG(status.st_mode) && takes_(name)) {
                found_.push_back(path);
            }
        }
    }

    std::vector<std::filesystem::path> Found() && { return std::move(found_); }

private:
    const std::function<bool(const std::filesystem::path&)>& takes_;
    const std::atomic<bool>& stop_;
    std::set<FolderIdentity> entered_;
    std::vector<std::filesystem::path> found_;
};

} // namespace

std::vector<std::filesystem::path>
RegularFilesBelow(const std::filesystem::path& folder,
                  const std::function<bool(const std::filesystem::path& name)>& takes,
                  const std::atomic<bool>& stop) {
    Walk walk(takes, stop);
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        walk.Enter(folder, status);
    }
    return std::move(walk).Found();
}

} // namespace velmo
