// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

// The folder that holds "Velmo.Dfm", "Velmo.Dff" and the library folder "MidiFile". For an
// installed program, whose executable lies in a folder named "bin" (/usr/bin, ~/.local/bin,
// /opt/velmo/bin), it is $XDG_DATA_HOME/velmo (by default ~/.local/share/velmo), created when
// missing: a bin folder holds programs, not a user's library, even where the user may write.
// Elsewhere (a build folder, an unpacked archive) it is the executable's folder when the user
// may write there, and $XDG_DATA_HOME/velmo otherwise.
std::filesystem::path DataFolder();

// DataFolder with the environment given: xdgDataHome is the value of XDG_DATA_HOME (unset,
// empty or relative values are ignored), home the user's home folder. Raises EInOutError when
// the fallback folder cannot be created.
std::filesystem::path ChooseDataFolder(const std::filesystem::path& executableFolder,
                                       const std::optional<std::string>& xdgDataHome,
                                       const std::filesystem::path& home);

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

} // namespace velmo
