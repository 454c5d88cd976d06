// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool_db_commands.h"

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

namespace velmo {

namespace {

constexpr const char* kUsage = "Usage: velmo-tool db check FILE\n"
                               "       velmo-tool db dump FILE\n"
                               "       velmo-tool db copy [--force] IN OUT\n"
                               "       velmo-tool db new [--force] FILE\n";

int TopLevelCount(const TDataModule& container, std::string_view vessel) {
    const auto* strings = dynamic_cast<const TCheckStrings*>(container.FindOwnedComponent(vessel));
    return strings ? strings->Items().Count() : 0;
}

int AlbumEntryCount(const TDataModule& container) {
    const auto* albums =
        dynamic_cast<const TCheckStrings*>(container.FindOwnedComponent("UserVessel"));
    int entries = 0;
    for (int i = 0; albums != nullptr && i < albums->Items().Count(); ++i) {
        entries += albums->Items().Children(i)->Count();
    }
    return entries;
}

} // namespace

int RunDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 AfterToolCommand after) {
    const std::string command = args.empty() ? "" : args[0];
    bool force = false;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--force") {
            force = true;
        } else {
            files.push_back(args[i]);
        }
    }
    const bool writes = command == "new" || command == "copy";
    const bool known = writes || command == "check" || command == "dump";
    const bool fits = (files.size() == (command == "copy" ? 2u : 1u)) && (writes || !force);
    if (!known || !fits) {
        return ReportWrongToolUsage(err, "db", command, known, kUsage);
    }
    // An existing library is never replaced by accident, least of all with an empty one.
    const std::string& target = files.back();
    if (writes && RefuseExistingOutput(target, force, err)) {
        return 1;
    }
    RegisterStoreClasses();
    try {
        if (command == "new") {
            WriteFreshDatabase(target);
            return 0;
        }
        auto read = std::make_unique<TDataModule>(nullptr);
        TDataModule& container = *read;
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
            WriteDatabaseFile(target, container);
        }
    } catch (const EStoreError& error) {
        err << "velmo-tool: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace velmo
