// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_item.h"
#include "store/marked_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace velmo {
namespace {

// Records under few hashes, some alike in their low bits or their high ones, added one by one
// so that the table grows several times.
class MarkedTableTest : public ::testing::Test {
protected:
    // The remainders by 3 and 41 pair up in 123 hashes, so each gets 24 or 25 records; record 44,
    // for instance, goes under 2 * 2^60 + 3. The map entry is written before Add because the
    // callback looks hashes up with at(), which throws for a record it doesn't know.
    void SetUp() override {
        for (int i = 0; i < 3000; ++i) {
            const std::size_t hash = (std::size_t{1} << 60) * (i % 3) + i % 41;
            records_.push_back(std::make_unique<TDataItem>(nullptr));
            hashes_[records_.back().get()] = hash;
            table_.Add(hash, records_.back().get(), [this](const TDataItem& record) {
                return hashes_.at(const_cast<TDataItem*>(&record));
            });
        }
    }
    // The records Visit offers under hash that were added under it.
    std::set<TDataItem*> Visited(std::size_t hash, bool dropOdd = false) {
        std::set<TDataItem*> visited;
        table_.Visit(hash, [&](TDataItem* record) {
            // Visit may also offer records of other hashes; returning true keeps them in the
            // table.
            if (hashes_.at(record) != hash) {
                return true;
            }
            visited.insert(record);
            // Returning false drops the record, but it is already in the result, so the visit that
            // drops it still reports it.
            return !(dropOdd && Number(record) % 2 == 1);
        });
        return visited;
    }
    std::set<TDataItem*> AddedUnder(std::size_t hash, bool evenOnly = false) const {
        std::set<TDataItem*> added;
        for (const auto& [record, each] : hashes_) {
            if (each == hash && (!evenOnly || Number(record) % 2 == 0)) {
                added.insert(record);
            }
        }
        return added;
    }
    // A record's number is its position in the order of adding, found by a linear search for its
    // address.
    int Number(const TDataItem* record) const {
        return static_cast<int>(
            std::find_if(records_.begin(), records_.end(),
                         [record](const auto& each) { return each.get() == record; }) -
            records_.begin());
    }

    std::vector<std::unique_ptr<TDataItem>> records_;
    std::map<TDataItem*, std::size_t> hashes_;
    // Declared last and so destroyed first, before the records it points to.
    MarkedTable<TDataItem> table_;
};

TEST_F(MarkedTableTest, EveryRecordOfAHashIsVisitedAfterTheTableGrew) {
    for (const std::size_t hash : {std::size_t{0}, std::size_t{5}, (std::size_t{1} << 61) + 40}) {
        EXPECT_EQ(Visited(hash), AddedUnder(hash)) << hash;
    }
    // The low part goes no higher than 40, so nothing was added under 41.
    EXPECT_TRUE(Visited(41).empty());
}

TEST_F(MarkedTableTest, RecordsAVisitDropsAreNotVisitedAgain) {
    const std::size_t hash = (std::size_t{1} << 60) + 7;
    // This hash holds records 7, 130, 253 and so on in steps of 123, odd and even in turn: the
    // first visit sees all 25, the second only the 12 even ones.
    EXPECT_EQ(Visited(hash, true), AddedUnder(hash));
    EXPECT_EQ(Visited(hash), AddedUnder(hash, true));
    EXPECT_EQ(Visited(7), AddedUnder(7)) << "another hash of the same low bits lost records";
}

} // namespace
} // namespace velmo
