// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tool_arguments.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// velmo-tool's answer to words it cannot run: what was wrong, in Japanese and in English
// ("コマンド 'db frob' はありません / unknown command 'db frob'"), then usage. Answers 2, the
// exit status of wrong usage.
int ReportWrongToolUsage(std::ostream& err, const UsageProblem& problem, std::string_view usage);

// "Usage: " with the usage line of each form, one under the other.
std::string ToolGroupUsage(const std::vector<ToolCommandForm>& forms);

// A command of a group (db, midi) as the words after the group's name call it.
struct ToolCall {
    const ToolCommandForm* form = nullptr;
    ToolArguments arguments;
    std::optional<int> answered; // the exit status when help or wrong usage answered the call
};

// Finds the command and reads its arguments; its help goes to out, wrong usage to err.
ToolCall ReadToolCall(std::string_view group, const std::vector<ToolCommandForm>& forms,
                      const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace velmo
