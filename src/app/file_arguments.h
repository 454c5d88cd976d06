// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace velmo {

// The files named on the command line as absolute paths, resolved against the folder the
// program was started in, so that another process can open them. "file:" URLs, which some
// launchers pass, become their local paths.
QStringList FileArguments(const std::vector<std::string>& arguments);

} // namespace velmo
