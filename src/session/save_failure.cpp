// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/save_failure.h"

#include "library/folder_error_text.h"
#include "store/store_errors.h"

#include <cstring>

namespace velmo {

// Turns the exception a save raised into one reason in two languages, by rethrowing it and letting
// the first handler that matches append to a beginning that names the file. error must hold an
// exception, since rethrowing a null pointer is undefined.
SaveFailure DescribeSaveFailure(const std::filesystem::path& file, std::exception_ptr error) {
    const std::string name = file.string();
    SaveFailure failure{name + " を保存できません: ", "cannot save " + name + ": "};
    try {
        std::rethrow_exception(error);
    } catch (const EFileError& fileError) {
        // With code 0 there is no system error to describe, and strerror(0) would speak of
        // success, so the file's kind is the reason.
        if (const int code = fileError.SystemError(); code != 0) {
            failure.japanese += JapaneseReason(code);
            failure.english += std::strerror(code);
        } else {
            failure.japanese += "通常のファイルではありません";
            failure.english += "not a regular file";
        }
    } catch (const EStoreError& storeError) {
        failure.japanese += storeError.what();
        failure.english += storeError.English();
    } catch (const std::exception& other) {
        failure.japanese += other.what();
        failure.english += other.what();
    } catch (...) {
        failure.japanese += "原因不明のｴﾗｰ";
        failure.english += "unknown error";
    }
    return failure;
}

} // namespace velmo
