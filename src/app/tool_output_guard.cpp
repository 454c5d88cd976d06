// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_output_guard.h"

#include "store/atomic_file.h"

#include <sys/stat.h>

namespace velmo {

bool RefuseExistingOutput(const std::string& target, bool force, std::ostream& err) {
    struct stat named {};
    if (::lstat(target.c_str(), &named) != 0) {
        return false;
    }
    // The outputs are written as AtomicFile writes them, so its rule decides.
    if (!MayReplaceLinkedFile(target)) {
        err << "velmo-tool: " << target << " は通常のファイルではありません / " << target
            << " is not a regular file nor a link to one, and is never replaced\n";
        return true;
    }
    if (force) {
        return false;
    }
    err << "velmo-tool: " << target << " は既にあります / " << target
        << " already exists (--force replaces it)\n";
    return true;
}

} // namespace velmo
