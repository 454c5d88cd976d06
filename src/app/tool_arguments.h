// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One velmo-tool command: its name after the group word, what its help shows, and the
// arguments it takes.
struct ToolCommandForm {
    std::string_view name;        // "copy"
    std::string_view usage;       // "velmo-tool db copy [--force] IN OUT"
    std::string_view description; // lines for its help, each ending in a newline
    std::size_t files;            // how many file names it takes
    bool takesForce = false;      // --force: replace an existing output file
    bool takesSoundFont = false;  // --soundfont FILE
    bool takesPort = false;       // --port PORT
    bool takesMoreFiles = false;  // files is only the fewest it takes
};

// What makes words wrong usage, in Japanese and in English, each in one line.
struct UsageProblem {
    std::string japanese;
    std::string english;
};

// The words after a command's name, read as the command's form allows: options go before or
// after the file names, "--" ends them, and --help (or -h) anywhere asks for the command's help.
struct ToolArguments {
    bool help = false;
    bool force = false;
    std::optional<std::string> soundFont;
    std::optional<std::string> port;
    std::vector<std::string> files;
    std::optional<UsageProblem> problem; // what makes them wrong usage; none when they fit
};

ToolArguments ParseToolArguments(const std::vector<std::string>& words,
                                 const ToolCommandForm& form);

// The form of that name among forms; nullptr when there is none.
const ToolCommandForm* FindToolCommand(const std::vector<ToolCommandForm>& forms,
                                       std::string_view name);

} // namespace velmo
