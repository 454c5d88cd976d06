// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_arguments.h"

#include <algorithm>

namespace velmo {

namespace {

std::string FileCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

// atLeast: the command takes more names too.
UsageProblem WrongFileCount(std::size_t takes, bool atLeast, std::size_t given) {
    return {"ファイル名は " + std::to_string(takes) + (atLeast ? " つ以上" : " つ") + "です (" +
                std::to_string(given) + " つあります)",
            "it takes " + std::string(atLeast ? "at least " : "") + FileCount(takes) + ", not " +
                std::to_string(given)};
}

} // namespace

// Reads the words in one pass. The first unknown option is kept as the problem but reading goes
// on, so a later --help still counts: "--bogus --help" returns with both help and problem set, and
// a caller has to look at help first.
ToolArguments ParseToolArguments(const std::vector<std::string>& words,
                                 const ToolCommandForm& form) {
    ToolArguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "-" alone is a name, as other programs take it.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.files.push_back(word);
        } else if (word == "--") {
            // Only the first "--" is dropped; a second one, like any word after the first, becomes
            // a file name.
            optionsEnded = true;
        } else if (word == "--help" || word == "-h") {
            arguments.help = true;
            return arguments;
        } else if (word == "--force" && form.takesForce) {
            arguments.force = true;
        } else if (word == "--soundfont" && form.takesSoundFont) {
            // Stepping i takes the next word as the value, whatever it looks like, and keeps the
            // loop from reading it again: "--soundfont --help" names a file "--help". Given twice,
            // the last value stands.
            if (++i == words.size()) {
                arguments.problem = {"--soundfont にはファイル名が要ります",
                                     "--soundfont needs a file"};
                return arguments;
            }
            arguments.soundFont = words[i];
        } else if (word == "--port" && form.takesPort) {
            if (++i == words.size()) {
                arguments.problem = {"--port にはポートが要ります", "--port needs a port"};
                return arguments;
            }
            arguments.port = words[i];
        } else if (!arguments.problem) {
            // An option the form does not take ends up here too, such as --force for a command
            // without takesForce.
            arguments.problem = {"オプション " + word + " はありません", "unknown option " + word};
        }
    }
    const std::size_t given = arguments.files.size();
    // The count is checked only when the options were right: after an unknown option, its value
    // may have been counted as a file name, and a message about the count would hide the real
    // mistake.
    if (!arguments.problem && (form.takesMoreFiles ? given < form.files : given != form.files)) {
        arguments.problem = WrongFileCount(form.files, form.takesMoreFiles, given);
    }
    return arguments;
}

const ToolCommandForm* FindToolCommand(const std::vector<ToolCommandForm>& forms,
                                       std::string_view name) {
    // The result points into forms, so it is good only while that vector lives and is not changed.
    const auto found = std::ranges::find(forms, name, &ToolCommandForm::name);
    return found != forms.end() ? &*found : nullptr;
}

} // namespace velmo
