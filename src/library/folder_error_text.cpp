// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder_error_text.h"

#include <cerrno>

namespace velmo {

// Turns a system error code into a Japanese reason, which CannotCreateFolderText puts after the
// folder's path. Codes with the same meaning for the user share a text, such as a full disk and a
// used-up quota; a code without a case shows its number.
std::string JapaneseReason(int errorCode) {
    switch (errorCode) {
    case EEXIST:
        return "同じ名前のファイルがあります";
    case EACCES:
    case EPERM:
        return "書き込む権限がありません";
    case EROFS:
        return "読み出し専用のファイルシステムです";
    case ENOSPC:
    case EDQUOT:
        return "ディスクに空きがありません";
    case ENOENT:
        return "途中のフォルダがありません";
    case ENOTDIR:
        return "途中にフォルダでないものがあります";
    case ENAMETOOLONG:
        return "名前が長すぎます";
    default:
        return "I/O ｴﾗｰ " + std::to_string(errorCode);
    }
}

std::string CannotCreateFolderText(const std::filesystem::path& folder, int errorCode) {
    return folder.string() + " を作成できません: " + JapaneseReason(errorCode);
}

} // namespace velmo
