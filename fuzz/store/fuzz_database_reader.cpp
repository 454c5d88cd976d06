// Reads arbitrary bytes as a database. Whatever was read, completely or in part, must write and
// read back to the same bytes.
#include "store/class_registry.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/store_errors.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (velmo::RegisterStoreClasses(), true);
    (void)registered;

    std::vector<std::uint8_t> written;
    std::string name;
    {
        velmo::TDataModule container(nullptr);
        try {
            velmo::ReadDatabaseStream(std::span(data, size), container);
        } catch (const velmo::EStoreError&) {
            // A partial read keeps what was complete; that must be writable too.
        }
        written = velmo::WriteDatabaseStream(container);
        name = container.Name();
    }
    velmo::TDataModule again(nullptr);
    velmo::ReadDatabaseStream(written, again);
    if (again.Name() != name || velmo::WriteDatabaseStream(again) != written) {
        std::abort();
    }
    return 0;
}
