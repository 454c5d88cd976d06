// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

namespace velmo {

// velmo-tool never replaces a file by accident: without --force an existing target, even a
// dangling link, is reported on err. Answers whether the command must stop.
bool RefuseExistingOutput(const std::string& target, bool force, std::ostream& err);

} // namespace velmo
