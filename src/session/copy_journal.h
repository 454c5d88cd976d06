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
// A copy is awaited until it is on the disk, landed from then until a save holds its record.
// One name a line; a name with a line break never gets a record. Used on one thread.
class CopyJournal {
public:
    // The file's name in the data folder.
    static constexpr const char* kFileName = "Velmo.copies";

    explicit CopyJournal(std::filesystem::path dataFolder);

    // Notes the copy for record, named fileName in the library folder, before it begins.
    void Note(std::int32_t record, const std::string& fileName);
    // The copies of these records are complete and on the disk.
    void Landed(const std::vector<std::int32_t>& records);
    // The copies of these records never came and the records are gone: nothing of them is in
    // the library folder.
    void Forget(const std::vector<std::int32_t>& records);
    // The records whose copies are noted and not landed: a save leaves them out.
    std::vector<std::int32_t> Awaited() const;
    // The records whose copies landed and that no save holds yet.
    std::vector<std::int32_t> LandedUnsaved() const;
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
    struct Copy {
        std::string fileName;
        bool landed = false;
    };
    std::vector<std::int32_t> Records(bool landed) const;
    void Rewrite() const;

    std::filesystem::path file_;
    std::map<std::int32_t, Copy> noted_;
};

} // namespace velmo
