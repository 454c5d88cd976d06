// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_output_guard.h"

#include <filesystem>
#include <system_error>

namespace velmo {

// Guards an output name before anything is written: force answers first, without a look at the
// disk, and symlink_status examines the name itself instead of following a link.
bool RefuseExistingOutput(const std::string& target, bool force, std::ostream& err) {
    std::error_code ignored;
    if (force || !std::filesystem::exists(std::filesystem::symlink_status(target, ignored))) {
        return false;
    }
    err << "velmo-tool: " << target << " は既にあります / " << target
        << " already exists (--force replaces it)\n";
    return true;
}

} // namespace velmo
