// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/soundfont_locator.h"

#include "playback/sound_library_logs.h"

#include <algorithm>
#include <fluidsynth.h>
#include <system_error>

namespace velmo {

namespace fs = std::filesystem;

// Lists the SoundFont files of the machine in order of preference, without opening any of them as
// a SoundFont. Candidates goes through the data folder, the defaults and the system folders in
// turn, and drops a file already listed under another name. Locate builds the same list and takes
// its head, so the two agree as long as the disk does not change between the calls.
const fs::path SoundFontLocator::kSystemDefault = "/usr/share/sounds/sf2/default-GM.sf2";
const std::vector<fs::path> SoundFontLocator::kSystemFolders = {
    "/usr/share/sounds/sf2", "/usr/share/sounds/sf3", "/usr/share/soundfonts"};

namespace {

// Only a regular file is offered: looking at a FIFO or a device would block or mislead the
// loader. Symbolic links, as the system's alternatives are, are followed.
bool IsFile(const fs::path& path) {
    // With an error code, a missing or unreachable path answers false instead of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Compares in lower case, so "Piano.SF2" counts too. The characters pass through unsigned char
// because tolower is undefined for negative values.
bool HasSoundFontExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".sf2" || extension == ".sf3";
}

// The SoundFont files of a folder, sorted by name so that the choice does not depend on the
// order of the directory entries.
std::vector<fs::path> SoundFontsIn(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> found;
    // A folder that is missing or cannot be opened gives an empty list, and an error midway ends
    // the loop with the files found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& candidate = it->path();
        if (HasSoundFontExtension(candidate) && IsFile(candidate)) {
            found.push_back(candidate);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Asks a fresh settings object for its default. The string handed out is a copy that belongs to
// the caller, so it is stored in the path before being freed. The result is empty when there are
// no settings or no name.
fs::path FluidSynthDefault() {
    RouteSoundLibraryLogs();
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) {
        return {};
    }
    char* name = nullptr;
    fs::path found;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &name) == FLUID_OK &&
        name != nullptr) {
        found = name;
    }
    fluid_free(name);
    delete_fluid_settings(settings);
    return found;
}

} // namespace

std::vector<fs::path> SoundFontLocator::SystemDefaults() {
    std::vector<fs::path> defaults;
    if (fs::path fluidDefault = FluidSynthDefault(); !fluidDefault.empty()) {
        defaults.push_back(std::move(fluidDefault));
    }
    defaults.push_back(kSystemDefault);
    return defaults;
}

SoundFontLocator::SoundFontLocator(fs::path dataFolder, std::vector<fs::path> defaults,
                                   std::vector<fs::path> systemFolders)
    : dataFolder_(std::move(dataFolder)), defaults_(std::move(defaults)),
      systemFolders_(std::move(systemFolders)) {}

std::optional<fs::path> SoundFontLocator::Locate() const {
    std::vector<fs::path> candidates = Candidates();
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates.front();
}

std::vector<fs::path> SoundFontLocator::Candidates() const {
    std::vector<fs::path> candidates;
    // Each file once, however many names lead to it.
    auto add = [&candidates](const fs::path& path) {
        // Names are compared with symbolic links resolved, but the path is stored as it was given.
        // If default-GM.sf2 links to a file in the same folder, the link is listed with the
        // defaults and the file itself is dropped when its folder is searched. A path that cannot
        // be resolved is compared as it stands.
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(path, error);
        const fs::path& key = error ? path : resolved;
        for (const fs::path& known : candidates) {
            std::error_code knownError;
            if (fs::weakly_canonical(known, knownError) == key) {
                return;
            }
        }
        candidates.push_back(path);
    };
    if (!dataFolder_.empty()) {
        for (const fs::path& own : SoundFontsIn(dataFolder_)) {
            add(own);
        }
    }
    for (const fs::path& fallback : defaults_) {
        // Defaults may name files that are not installed, so each is checked here; unlike files
        // found in folders, they may have any extension.
        if (IsFile(fallback)) {
            add(fallback);
        }
    }
    for (const fs::path& folder : systemFolders_) {
        for (const fs::path& installed : SoundFontsIn(folder)) {
            add(installed);
        }
    }
    return candidates;
}

} // namespace velmo
