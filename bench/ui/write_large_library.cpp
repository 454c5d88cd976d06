// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a large library into a data folder, for running the real program at a user's scale:
//   velmo_write_large_library DATA_FOLDER RECORDS

#include "large_library.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmo_write_large_library DATA_FOLDER RECORDS\n");
        return 2;
    }
    try {
        velmo::WriteLargeLibrary(argv[1], std::atoi(argv[2]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmo_write_large_library: %s\n", error.what());
        return 1;
    }
    return 0;
}
