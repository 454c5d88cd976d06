// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velmo {

class TDataItem;

// Records by the hash of a text of theirs, any number under one hash: each record one word, its
// address with 16 bits of the hash above it, in a table probed from the slot the hash's low bits
// choose. A node-based map would take some 40 bytes a record, in a library of a million.
class RecordsByHash {
public:
    using HashOf = std::function<std::size_t(const TDataItem&)>;

    void Clear();
    // Room for count records without growing.
    void Reserve(std::size_t count);
    // hashOf gives the hash of a record already in, should the table grow.
    void Add(std::size_t hash, TDataItem* record, const HashOf& hashOf);
    // Calls keep(record) for each record added under hash, and perhaps others whose hash is
    // alike in the bits kept (keep tells them apart); those for which it answers false go.
    void Visit(std::size_t hash, const std::function<bool(TDataItem*)>& keep);

private:
    void Rehash(std::size_t capacity, const HashOf& hashOf);

    std::vector<std::uintptr_t> slots_;
    std::size_t used_ = 0; // records and the slots of records gone
};

} // namespace velmo
