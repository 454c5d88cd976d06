// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_usage.h"

namespace velmo {

int ReportWrongToolUsage(std::ostream& err, std::string_view group, std::string_view command,
                         bool knownCommand, std::string_view usage) {
    err << "velmo-tool: ";
    if (command.empty() && group.empty()) {
        err << "no command given";
    } else if (command.empty()) {
        err << '\'' << group << "' needs a command";
    } else {
        err << (knownCommand ? "wrong arguments for '" : "unknown command '") << group
            << (group.empty() ? "" : " ") << command << '\'';
    }
    err << '\n' << usage << "Try 'velmo-tool --help' for more information.\n";
    return 2;
}

} // namespace velmo
