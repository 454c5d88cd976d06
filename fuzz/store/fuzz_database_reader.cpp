// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a database, from memory and a few bytes at a time as from a file.
// Whatever was read, completely or in part, must be the same both ways, and must write and read
// back to the same bytes.
#include "../../tests/trickle_source.h"
#include "store/class_registry.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/store_errors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

// The container's name and bytes once source has been read, completely or in part.
template <class Source> std::pair<std::string, std::vector<std::uint8_t>> Read(Source&& source) {
    velmo::TDataModule container(nullptr);
    try {
        velmo::ReadDatabaseStream(source, container);
    } catch (const velmo::EStoreError&) {
        // A partial read keeps what was complete; that must be writable too.
    }
    return {std::string(container.Name()), velmo::WriteDatabaseStream(container)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (velmo::RegisterStoreClasses(), true);
    (void)registered;

    const auto [name, written] = Read(std::span(data, size));
    velmo::test::TrickleSource pieces(std::span(data, size), 1 + size % 7);
    if (Read(pieces) != std::pair(name, written)) {
        std::abort();
    }
    velmo::TDataModule again(nullptr);
    velmo::ReadDatabaseStream(written, again);
    if (again.Name() != name || velmo::WriteDatabaseStream(again) != written) {
        std::abort();
    }
    return 0;
}
