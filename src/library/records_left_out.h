// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace velmo {

class Library;
class TCheckStringItem;

// While it lives, the records of the given IDs are out of the library order, so that a save
// made meanwhile leaves them out; they come back at their places when it ends. Nothing else
// may change the library order meanwhile.
class RecordsLeftOut {
public:
    RecordsLeftOut(Library& library, const std::vector<std::int32_t>& records);
    ~RecordsLeftOut();
    RecordsLeftOut(const RecordsLeftOut&) = delete;
    RecordsLeftOut& operator=(const RecordsLeftOut&) = delete;

private:
    TCheckStringItem* root_ = nullptr;
    // Each record with its place in the order, by place.
    std::vector<std::pair<int, TCheckStringItem*>> taken_;
};

} // namespace velmo
