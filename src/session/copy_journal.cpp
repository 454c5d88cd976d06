// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/copy_journal.h"

#include "store/atomic_file.h"

#include <cstdio>
#include <fstream>
#include <span>
#include <system_error>
#include <utility>

namespace velmo {

// Keeps the noted copies in a map and their names in a file, so that the names outlast the
// process. Note adds to both, Landed changes only the map, and Saved drops entries and brings the
// file in line. The map starts empty and a file left by an earlier process is not read into it, so
// RemoveCopiesWithoutRecords has to run before the first Note: a later Rewrite would lose the old
// names.
CopyJournal::CopyJournal(std::filesystem::path dataFolder)
    : file_(std::move(dataFolder) / kFileName) {}

void CopyJournal::Note(std::int32_t record, const std::string& fileName) {
    // Noting a record again replaces its name and makes it awaited once more; the earlier name
    // stays in the file until the next Rewrite.
    noted_[record] = Copy{fileName, false};
    // Appended and closed at once: the name is in the file before the copy begins, whatever
    // ends the process then.
    if (std::FILE* file = std::fopen(file_.c_str(), "ab")) {
        std::fputs((fileName + '\n').c_str(), file);
        std::fclose(file);
    }
}

void CopyJournal::Landed(const std::vector<std::int32_t>& records) {
    for (const std::int32_t record : records) {
        // Records that were never noted are passed over, so a caller may hand in more than the
        // import's own.
        if (const auto noted = noted_.find(record); noted != noted_.end()) {
            noted->second.landed = true;
        }
    }
}

void CopyJournal::Forget(const std::vector<std::int32_t>& records) {
    // Their names go as those of records a save holds do.
    Saved(records);
}

// The records come in ascending order, that of the map.
std::vector<std::int32_t> CopyJournal::Records(bool landed) const {
    std::vector<std::int32_t> records;
    for (const auto& [record, copy] : noted_) {
        if (copy.landed == landed) {
            records.push_back(record);
        }
    }
    return records;
}

std::vector<std::int32_t> CopyJournal::Awaited() const {
    return Records(false);
}

std::vector<std::int32_t> CopyJournal::LandedUnsaved() const {
    return Records(true);
}

void CopyJournal::Saved(const std::vector<std::int32_t>& records) {
    std::size_t removed = 0;
    for (const std::int32_t record : records) {
        removed += noted_.erase(record);
    }
    // A save that holds no noted record leaves the file untouched.
    if (removed > 0) {
        Rewrite();
    }
}

void CopyJournal::Rewrite() const {
    std::error_code ignored;
    if (noted_.empty()) {
        std::filesystem::remove(file_, ignored);
        return;
    }
    std::string text;
    for (const auto& [record, copy] : noted_) {
        text += copy.fileName;
        text += '\n';
    }
    AtomicFile file(file_.string(), AtomicFile::Target::Name, AtomicFile::Durability::Unsynced);
    // Each step runs only if the one before succeeded, so a failure leaves the old file with names
    // too many, not too few; a name whose record exists is kept by RemoveCopiesWithoutRecords
    // anyway.
    file.IsOpen() && file.Write(std::as_bytes(std::span(text))) && file.Finish() && file.Replace();
}

void CopyJournal::RemoveCopiesWithoutRecords(
    const std::filesystem::path& dataFolder, const std::filesystem::path& libraryFolder,
    const std::function<bool(const std::string&)>& hasRecord) {
    const std::filesystem::path file = dataFolder / kFileName;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return;
    }
    std::error_code ignored;
    for (std::string name; std::getline(in, name);) {
        // Only a name of the library folder itself, never one that leads elsewhere.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            continue;
        }
        if (!hasRecord(name)) {
            std::filesystem::remove(libraryFolder / name, ignored);
        }
    }
    in.close();
    // Last, so that a process ending during the loop leaves the names to be gone through again.
    std::filesystem::remove(file, ignored);
}

} // namespace velmo
