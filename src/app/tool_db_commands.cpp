#include "tool_db_commands.h"

#include "library/database_lifecycle.h"
#include "store/check_strings.h"
#include "store/class_registry.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/database_json.h"
#include "store/store_errors.h"

namespace velmo {

namespace {

constexpr const char* kUsage =
    "使い方: velmo-tool db check FILE | db dump FILE | db copy IN OUT | db new FILE\n";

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

int RunDbCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    const bool known =
        (args.size() == 2 && (command == "check" || command == "dump" || command == "new")) ||
        (args.size() == 3 && command == "copy");
    if (!known) {
        err << kUsage;
        return 2;
    }
    RegisterStoreClasses();
    try {
        if (command == "new") {
            WriteFreshDatabase(args[1]);
            return 0;
        }
        TDataModule container(nullptr);
        ReadDatabaseFile(args[1], container);
        if (command == "check") {
            out << "ok records=" << TopLevelCount(container, "SourceVessel")
                << " albums=" << TopLevelCount(container, "UserVessel")
                << " entries=" << AlbumEntryCount(container) << '\n';
        } else if (command == "dump") {
            WriteDatabaseJson(container, out);
        } else {
            WriteDatabaseFile(args[2], container);
        }
    } catch (const EStoreError& error) {
        err << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace velmo
