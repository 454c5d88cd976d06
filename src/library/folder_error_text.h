// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace velmo {

// "<folder> を作成できません: <reason>", the reason in Japanese for the system error codes a
// user can mend (a file in the way, no permission, a full disk); others by their number.
std::string CannotCreateFolderText(const std::filesystem::path& folder, int errorCode);
// The reason alone, as that text gives it.
std::string JapaneseReason(int errorCode);

} // namespace velmo
