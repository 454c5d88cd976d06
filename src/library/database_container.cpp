#include "library/database_container.h"

namespace velmo {

namespace {
TDataModule* programContainer = nullptr;
}

void SetDatabaseContainer(TDataModule* container) {
    programContainer = container;
}

TDataModule* DatabaseContainer() {
    return programContainer;
}

} // namespace velmo
