// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <vector>

namespace velmo {

// The regular files below folder whose names take, through every sub-folder, in the order of
// their paths compared part by part (a folder's entries by name, byte for byte), which is the
// same on every run. Links are followed, but no folder is entered twice, so a link back up the
// tree ends there. Sub-folders that cannot be read, and whatever is neither a regular file nor a
// folder, are passed over. The walk ends early, with what it found so far, once stop is set.
std::vector<std::filesystem::path>
RegularFilesBelow(const std::filesystem::path& folder,
                  const std::function<bool(const std::filesystem::path& name)>& takes,
                  const std::atomic<bool>& stop);

} // namespace velmo
