#pragma once

#include <filesystem>
#include <string>

namespace velmo {

// "<folder> を作成できません: <reason>", the reason in Japanese for the system error codes a
// user can mend (a file in the way, no permission, a full disk); others by their number.
std::string CannotCreateFolderText(const std::filesystem::path& folder, int errorCode);

} // namespace velmo
