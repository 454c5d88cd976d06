// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmo {

// The copies an import put into the library folder whose records no save holds yet, noted in a
// file beside the database before each copy begins: a process that ends before the save leaves
// the names for the next window of the data folder, which removes the copies no record names.
// One name a line; a name with a line break never gets a record. Used on one thread.
class CopyJournal {
public:
    // The file's name in the data folder.
    static constexpr const char* kFileName = "Velmo.copies";

    explicit CopyJournal(std::filesystem::path dataFolder);

    // Notes the copy for record, named fileName in the library folder, before it begins.
    void Note(std::int32_t record, const std::string& fileName);
    // The records noted and not yet saved.
    std::vector<std::int32_t> Noted() const;
    // A save holding these records is on disk: their copies are the library's now.
    void Saved(const std::vector<std::int32_t>& records);

    // What a process that ended left: the copies noted in dataFolder's file that no record names
    // (hasRecord answers for a file name) are removed from libraryFolder, then the file.
    // Only for the window that holds the data folder.
    static void
    RemoveCopiesWithoutRecords(const std::filesystem::path& dataFolder,
                               const std::filesystem::path& libraryFolder,
                               const std::function<bool(const std::string&)>& hasRecord);

private:
    void Rewrite() const;

    std::filesystem::path file_;
    std::map<std::int32_t, std::string> noted_;
};

} // namespace velmo
