// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string_view>

namespace velmo {

// velmo-tool's answer to words it cannot run: what was wrong ("unknown command 'db frob'",
// "wrong arguments for 'db check'"), then usage. group is empty for the program's first word.
// Answers 2, the exit status of wrong usage.
int ReportWrongToolUsage(std::ostream& err, std::string_view group, std::string_view command,
                         bool knownCommand, std::string_view usage);

} // namespace velmo
