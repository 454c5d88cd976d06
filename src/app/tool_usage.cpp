// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_usage.h"

namespace velmo {

// Turns the words after a group's name into a call that is ready to run, or answers them on the
// spot with help or a usage error. ReadToolCall finds the form, has the words parsed by it, and
// sets answered when nothing is left to run. A caller must test answered first: only when it is
// empty is form sure to be set and the arguments fit for use.
int ReportWrongToolUsage(std::ostream& err, const UsageProblem& problem, std::string_view usage) {
    err << "velmo-tool: " << problem.japanese << " / " << problem.english << '\n'
        << usage << "Try 'velmo-tool --help' for more information.\n";
    return 2;
}

std::string ToolGroupUsage(const std::vector<ToolCommandForm>& forms) {
    std::string usage;
    for (const ToolCommandForm& form : forms) {
        // An empty usage marks the first form. The seven spaces are as wide as "Usage: ", which
        // lines the commands up.
        usage.append(usage.empty() ? "Usage: " : "       ").append(form.usage).append("\n");
    }
    return usage;
}

ToolCall ReadToolCall(std::string_view group, const std::vector<ToolCommandForm>& forms,
                      const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ToolCall call;
    const std::string usage = ToolGroupUsage(forms);
    if (args.empty()) {
        const std::string quoted = std::string("'").append(group).append("'");
        call.answered = ReportWrongToolUsage(
            err, {quoted + " にはコマンドが要ります", quoted + " needs a command"}, usage);
        return call;
    }
    const std::string named = std::string(group).append(" ").append(args[0]);
    call.form = FindToolCommand(forms, args[0]);
    if (call.form == nullptr) {
        call.answered = ReportWrongToolUsage(
            err, {"コマンド '" + named + "' はありません", "unknown command '" + named + "'"},
            usage);
        return call;
    }
    // Skips the command's own name; args has at least that one word here.
    call.arguments = ParseToolArguments({args.begin() + 1, args.end()}, *call.form);
    // Help is tested before the problem, so it wins with status 0 even when the other words are
    // wrong.
    if (call.arguments.help) {
        out << "Usage: " << call.form->usage << '\n' << call.form->description;
        call.answered = 0;
    } else if (const auto& problem = call.arguments.problem) {
        call.answered =
            ReportWrongToolUsage(err,
                                 {"'" + named + "' の引数が違います: " + problem->japanese,
                                  "wrong arguments for '" + named + "': " + problem->english},
                                 "Usage: " + std::string(call.form->usage) + "\n");
    }
    return call;
}

} // namespace velmo
