// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/after_tool_command.h"

#include <ostream>
#include <string>
#include <vector>

namespace velmo {

// velmo-tool db ...: args are the words after "db".
//   check FILE    reads the file; "ok" with the counts of records, albums and album entries
//   dump FILE     the whole database as one JSON object
//   copy IN OUT   reads IN into a fresh container and writes it to OUT
//   new FILE      writes a fresh, empty database
// copy and new leave an existing OUT or FILE alone unless "--force" is among the words.
// Options go before or after the file names; --help anywhere prints the command's help.
// Answers the exit status: 0 done, 1 the file could not be read or written, 2 wrong usage.
// Every message on err begins with "velmo-tool: ".
int RunDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 AfterToolCommand after = AfterToolCommand::FreeEverything);

} // namespace velmo
