// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace velmo {

// What a save that failed says, naming the file and the system's reason: in Japanese for the
// window, and in English beside it on standard error.
struct SaveFailure {
    std::string japanese;
    std::string english;

    // "velmo: <Japanese> / <English>"
    std::string Line() const { return "velmo: " + japanese + " / " + english; }
};

// The failure of a save of file that raised error.
SaveFailure DescribeSaveFailure(const std::filesystem::path& file, std::exception_ptr error);

} // namespace velmo
