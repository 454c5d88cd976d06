// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool_db_commands.h"

#include "app/tool_arguments.h"
#include "app/tool_error_text.h"
#include "app/tool_output_guard.h"
#include "app/tool_usage.h"
#include "library/database_lifecycle.h"
#include "store/check_strings.h"
#include "store/class_registry.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/database_json.h"
#include "store/store_errors.h"

#include <memory>
#include <string_view>

namespace velmo {

namespace {

// Runs the database commands of velmo-tool. The forms in this table drive both the parsing and the
// help, and RunDbCommand picks its branch by the form's name, with copy as the branch left over.
// Once the words and the output file have passed their checks, one container is read from the
// first file and then counted, dumped or written; new skips the reading. A store error from any of
// these steps ends in one report that names the file concerned.
const std::vector<ToolCommandForm>& DbCommands() {
    static const std::vector<ToolCommandForm> forms{
        {"check", "velmo-tool db check FILE",
         "Reads a database; prints \"ok\" with its numbers of records, albums and album\n"
         "entries, or the error.\n",
         1},
        {"dump", "velmo-tool db dump FILE", "Prints the whole database as one JSON object.\n", 1},
        {"copy", "velmo-tool db copy [--force] IN OUT",
         "Reads the database IN and writes it to OUT.\n"
         "  --force  replace OUT when it exists\n",
         2, true},
        {"new", "velmo-tool db new [--force] FILE",
         "Writes a fresh, empty database.\n"
         "  --force  replace FILE when it exists\n",
         1, true},
    };
    return forms;
}

// A vessel that is missing or of another class counts as 0, the same as an empty one, because the
// cast then gives null.
int TopLevelCount(const TDataModule& container, std::string_view vessel) {
    const auto* strings = dynamic_cast<const TCheckStrings*>(container.FindOwnedComponent(vessel));
    return strings ? strings->Items().Count() : 0;
}

int AlbumEntryCount(const TDataModule& container) {
    const auto* albums =
        dynamic_cast<const TCheckStrings*>(container.FindOwnedComponent("UserVessel"));
    int entries = 0;
    // The null test in the loop condition makes a missing vessel give 0; two albums with 3 and 0
    // children give 3.
    for (int i = 0; albums != nullptr && i < albums->Items().Count(); ++i) {
        entries += albums->Items().Children(i)->Count();
    }
    return entries;
}

} // namespace

int RunDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 AfterToolCommand after) {
    const ToolCall call = ReadToolCall("db", DbCommands(), args, out, err);
    if (call.answered) {
        return *call.answered;
    }
    const std::string_view command = call.form->name;
    const std::vector<std::string>& files = call.arguments.files;
    // An existing library is never replaced by accident, least of all with an empty one.
    const std::string& target = files.back();
    // Only copy and new take --force. For check and dump the last file is the input, which has to
    // exist.
    if (call.form->takesForce && RefuseExistingOutput(target, call.arguments.force, err)) {
        return 1;
    }
    RegisterStoreClasses();
    // The file an error concerns: the one read, then the one written.
    std::string_view concerned = files[0];
    try {
        if (command == "new") {
            WriteFreshDatabase(target);
            return 0;
        }
        auto read = std::make_unique<TDataModule>(nullptr);
        TDataModule& container = *read;
        // Giving up ownership skips the destruction of the whole container when the process is
        // about to end anyway. The reference stays valid, since release() deletes nothing.
        if (after == AfterToolCommand::ProcessEnds) {
            static_cast<void>(read.release());
        }
        ReadDatabaseFile(files[0], container);
        if (command == "check") {
            out << "ok records=" << TopLevelCount(container, "SourceVessel")
                << " albums=" << TopLevelCount(container, "UserVessel")
                << " entries=" << AlbumEntryCount(container) << '\n';
        } else if (command == "dump") {
            WriteDatabaseJson(container, out);
        } else {
            // From here on a failure is about OUT, no longer about IN.
            concerned = target;
            WriteDatabaseFile(target, container);
        }
    } catch (const EStoreError& error) {
        return ReportStoreError(err, concerned, error);
    }
    return 0;
}

} // namespace velmo
