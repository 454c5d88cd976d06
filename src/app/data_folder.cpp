// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data_folder.h"

#include "library/folder_error_text.h"
#include "library/in_out_error.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace velmo {

namespace fs = std::filesystem;

namespace {

// /usr/bin, /usr/local/bin, ~/.local/bin, /opt/velmo/bin: where an installed program lives.
bool IsProgramFolder(const fs::path& folder) {
    // A trailing slash leaves a path without a filename, so "/usr/bin/" is first cut to
    // "/usr/bin"; both spellings then compare as "bin".
    return (folder.has_filename() ? folder : folder.parent_path()).filename() == "bin";
}

bool UserCanWriteTo(const fs::path& folder) {
    // Creating files in a folder needs search permission as well as write permission, hence both
    // bits.
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path HomeFolder() {
    // An empty HOME counts as unset and the user database is asked next; "/" remains when that
    // gives no folder either.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

} // namespace

fs::path ExecutableFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path ChooseDataFolder(const fs::path& executableFolder,
                          const std::optional<std::string>& xdgDataHome, const fs::path& home) {
    if (!IsProgramFolder(executableFolder) && UserCanWriteTo(executableFolder)) {
        return executableFolder;
    }
    // Relative values of XDG_DATA_HOME are invalid and fall back to the default.
    const bool usable =
        xdgDataHome && !xdgDataHome->empty() && fs::path(*xdgDataHome).is_absolute();
    // With home /home/u, the value "/data" leads to /data/velmo, while "data", an empty value or
    // none leads to /home/u/.local/share/velmo.
    const fs::path dataHome = usable ? fs::path(*xdgDataHome) : home / ".local" / "share";
    const fs::path folder = dataHome / "velmo";
    std::error_code error;
    // A folder that already exists is no error here. A failure lands in error instead of being
    // thrown, so that it can be raised as EInOutError with the folder in its text.
    fs::create_directories(folder, error);
    if (error) {
        throw EInOutError(error.value(), CannotCreateFolderText(folder, error.value()),
                          "cannot create " + folder.string() + ": " + error.message());
    }
    return folder;
}

fs::path DataFolder() {
    std::optional<std::string> xdgDataHome;
    if (const char* value = std::getenv("XDG_DATA_HOME"); value != nullptr) {
        xdgDataHome = value;
    }
    return ChooseDataFolder(ExecutableFolder(), xdgDataHome, HomeFolder());
}

} // namespace velmo
