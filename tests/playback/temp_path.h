// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

namespace velmo::test {

// A path in the temporary folder of this process alone, so that test runs side by side (two
// build folders, parallel ctest) never share files.
inline std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("velmo_" + std::to_string(::getpid()) + "_" + name);
}

} // namespace velmo::test
