// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/class_registry.h"
#include "store/component_writer.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/piece_sink.h"
#include "store/vessel.h"
#include "store_fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A database made a few chunks at a time is the database made at once, whatever the size of the
// chunks and however many are made at a time, and leaves out what it is told to.

namespace velmo::test {
namespace {

class Appended final : public PieceSink {
public:
    void Take(std::vector<std::uint8_t>& piece) override {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        piece.clear();
    }
    std::vector<std::uint8_t> bytes;
};

// The bytes as DatabaseBytesWriter makes them chunks at a time, the size field filled in.
std::vector<std::uint8_t> MadeInSlices(DatabaseBytesWriter& writer, int chunksAtATime) {
    Appended sink;
    int calls = 0;
    while (!writer.WriteNext(sink, chunksAtATime)) {
        if (++calls > 1000000) {
            ADD_FAILURE() << "the bytes are never complete";
            break;
        }
    }
    const std::size_t start = writer.StreamStart();
    const auto size = static_cast<std::uint32_t>(sink.bytes.size() - start);
    for (std::size_t i = 0; i < 4; ++i) {
        sink.bytes[start - 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    return sink.bytes;
}

struct SliceCase {
    const char* name;
    std::size_t itemsPerChunk;
    int chunksAtATime;
};

class SlicedStreamTest : public ::testing::TestWithParam<SliceCase> {
protected:
    void SetUp() override {
        RegisterStoreClasses();
        BuildFreshDatabase(container_);
        AddRecordsAndAlbums(container_, 6000, 300);
    }
    TDataModule container_{nullptr};
};

TEST_P(SlicedStreamTest, IsTheStreamMadeAtOnce) {
    const std::vector<std::uint8_t> whole = WriteDatabaseStream(container_);
    DatabaseBytesWriter writer(container_, {}, GetParam().itemsPerChunk);
    EXPECT_TRUE(MadeInSlices(writer, GetParam().chunksAtATime) == whole);
}

// A record, an entry of a small album and one of an album larger than a chunk are left out as
// if they were in no tree.
TEST_P(SlicedStreamTest, LeavesOutWhatItIsTold) {
    TCheckStringItem& records = FindVessel(container_, "SourceVessel")->Items();
    TCheckStringItem& albums = FindVessel(container_, "UserVessel")->Items();
    TCheckStringItem* record = records.Children(10);
    TCheckStringItem* smallEntry = albums.Children(1)->Children(5);
    TCheckStringItem* largeEntry = albums.Children(6)->Children(200);
    DatabaseBytesWriter writer(container_, {record, smallEntry, largeEntry},
                               GetParam().itemsPerChunk);
    const std::vector<std::uint8_t> sliced = MadeInSlices(writer, GetParam().chunksAtATime);

    records.Delete(10);
    albums.Children(1)->Delete(5);
    albums.Children(6)->Delete(200);
    EXPECT_TRUE(sliced == WriteDatabaseStream(container_));
}

INSTANTIATE_TEST_SUITE_P(
    Slices, SlicedStreamTest,
    ::testing::Values(SliceCase{"OneItemAtATime", 1, 1}, SliceCase{"SmallChunksAFewAtATime", 3, 5},
                      SliceCase{"ChunksSmallerThanTheLargeAlbums", 20, 2},
                      // Enough items at a time to be made on threads.
                      SliceCase{"ManySmallChunksOnThreads", 7, 3000},
                      SliceCase{"ChunksOfTheUsualSize", ComponentStreamWriter::kItemsPerChunk, 1}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace velmo::test
