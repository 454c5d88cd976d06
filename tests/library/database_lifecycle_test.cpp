#include "library/database_container.h"
#include "library/database_lifecycle.h"
#include "library/in_out_error.h"
#include "library/midi_records.h"
#include "store/class_registry.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/store_errors.h"
#include "store/vessel.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A database holding one record titled title, with the container's Tag set to version.
Bytes DatabaseWith(const std::string& title, std::int32_t version) {
    TDataModule container(nullptr);
    TDataModule* const previous = DatabaseContainer();
    SetDatabaseContainer(&container);
    UpgradeDatabase(kDatabaseVersion);
    AddMidiData(title);
    container.SetTag(version);
    SetDatabaseContainer(previous);
    return WriteDatabaseStream(container);
}

class DatabaseLifecycleTest : public ::testing::Test {
protected:
    DatabaseLifecycleTest() {
        RegisterStoreClasses();
        char pattern[] = "/tmp/velmo-lifecycle-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~DatabaseLifecycleTest() override { fs::remove_all(folder_); }

    fs::path Dfm() const { return folder_ / "Velmo.Dfm"; }
    fs::path Dff() const { return folder_ / "Velmo.Dff"; }

    // The title of the first record of the loaded database, or "" when it has none.
    static std::string FirstTitle() {
        const TVessel* source = GetSourceVessel();
        if (source == nullptr || source->Items().Count() == 0) {
            return "";
        }
        return std::string(source->Items().Children(0)->Caption());
    }

    fs::path folder_;
};

enum class FileState { Missing, Valid, Garbage, Truncated, Empty };

Bytes Content(FileState state, const std::string& title) {
    switch (state) {
    case FileState::Valid:
        return DatabaseWith(title, kDatabaseVersion);
    case FileState::Garbage:
        return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'd', 'b'};
    case FileState::Truncated: {
        Bytes bytes = DatabaseWith(title, kDatabaseVersion);
        bytes.resize(bytes.size() - 20); // cut inside the records, after the first vessel
        return bytes;
    }
    case FileState::Empty:
    case FileState::Missing:
        return {};
    }
    return {};
}

struct FallbackCase {
    const char* name;
    FileState dfm;
    FileState dff;
    const char* loadedTitle; // "" for a fresh database
    bool setAside;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
    *out << c.name;
}

class FallbackChainTest : public DatabaseLifecycleTest,
                          public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackChainTest, LoadsTheFirstReadableSourceFromAnEmptyContainer) {
    const FallbackCase& c = GetParam();
    if (c.dfm != FileState::Missing) {
        WriteBytes(Dfm(), Content(c.dfm, "from-dfm.mid"));
    }
    if (c.dff != FileState::Missing) {
        WriteBytes(Dff(), Content(c.dff, "from-dff.mid"));
    }
    const Bytes dfmBefore = ReadBytes(Dfm());
    const Bytes dffBefore = ReadBytes(Dff());

    {
        DatabaseLifecycle lifecycle(folder_);
        lifecycle.CreateDatabaseContainer();
        lifecycle.LoadDatabase();
        TDataModule* container = DatabaseContainer();
        ASSERT_EQ(container, lifecycle.Container());
        EXPECT_EQ(container->Name(), "VelmoMidiContainer");
        EXPECT_EQ(FirstTitle(), c.loadedTitle);
        // Nothing of a failed read is left behind: exactly the three vessels.
        int vessels = 0;
        for (int i = 0; i < container->ComponentCount(); ++i) {
            vessels += dynamic_cast<TVessel*>(container->Components(i)) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(vessels, 3);
        lifecycle.SaveDatabase();
    }
    EXPECT_EQ(ReadBytes(Dff()), dffBefore);
    EXPECT_EQ(fs::exists(folder_ / "Velmo.Dfm.unreadable"), c.setAside);
    if (c.setAside) {
        EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable"), dfmBefore);
    }
    EXPECT_FALSE(fs::exists(folder_ / "Velmo.Dfm.tmp"));

    // What was saved is what was used.
    DatabaseLifecycle next(folder_);
    next.LoadDatabase();
    EXPECT_EQ(FirstTitle(), c.loadedTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FallbackChainTest,
    ::testing::Values(
        FallbackCase{"NeitherFile", FileState::Missing, FileState::Missing, "", false},
        FallbackCase{"ValidDfm", FileState::Valid, FileState::Valid, "from-dfm.mid", false},
        FallbackCase{"MissingDfmValidDff", FileState::Missing, FileState::Valid, "from-dff.mid",
                     false},
        FallbackCase{"GarbageDfmValidDff", FileState::Garbage, FileState::Valid, "from-dff.mid",
                     true},
        FallbackCase{"TruncatedDfmValidDff", FileState::Truncated, FileState::Valid, "from-dff.mid",
                     true},
        FallbackCase{"EmptyDfmValidDff", FileState::Empty, FileState::Valid, "from-dff.mid", true},
        FallbackCase{"TruncatedDfmTruncatedDff", FileState::Truncated, FileState::Truncated, "",
                     true},
        FallbackCase{"GarbageDfmGarbageDff", FileState::Garbage, FileState::Garbage, "", true}),
    [](const auto& test) { return test.param.name; });

struct VersionCase {
    const char* name;
    bool fromFallback;
    std::int32_t stored;
    std::int32_t loaded;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionStampTest : public DatabaseLifecycleTest,
                         public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionStampTest, OnlyAnOlderMainDatabaseIsStamped) {
    const VersionCase& c = GetParam();
    WriteBytes(c.fromFallback ? Dff() : Dfm(), DatabaseWith("song.mid", c.stored));
    DatabaseLifecycle lifecycle(folder_);
    lifecycle.LoadDatabase();
    EXPECT_EQ(DatabaseContainer()->Tag(), c.loaded);
    EXPECT_EQ(FirstTitle(), "song.mid"); // loaded with its records unchanged
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionStampTest,
                         ::testing::Values(VersionCase{"Zero", false, 0, 19},
                                           VersionCase{"Current", false, 19, 19},
                                           VersionCase{"Newer", false, 20, 20},
                                           VersionCase{"ZeroFromFallback", true, 0, 0}),
                         [](const auto& test) { return test.param.name; });

TEST_F(DatabaseLifecycleTest, AFallbackDatabaseIsSavedUnstampedAndStampedAtTheNextStart) {
    WriteBytes(Dff(), DatabaseWith("song.mid", 0));
    {
        DatabaseLifecycle lifecycle(folder_);
        lifecycle.LoadDatabase();
        lifecycle.SaveDatabase();
    }
    DatabaseLifecycle next(folder_);
    next.LoadDatabase();
    EXPECT_EQ(DatabaseContainer()->Tag(), 19);
}

TEST_F(DatabaseLifecycleTest, AFreshDatabaseIsSavedAsTheFormatsFirstListing) {
    const fs::path fresh = folder_ / "fresh.dfm";
    WriteFreshDatabase(fresh);
    const Bytes bytes = ReadBytes(fresh);
    ASSERT_EQ(bytes.size(), 293u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 25),
              (Bytes{0xFF, 0x0A, 0x00, 'T',  'D',  'A',  'T',  'A',  'M', 'O', 'D', 'U', 'L',
                     'E',  0x00, 0x30, 0x10, 0x10, 0x01, 0x00, 0x00, 'T', 'P', 'F', '0'}));

    DatabaseLifecycle lifecycle(folder_);
    lifecycle.LoadDatabase();
    lifecycle.SaveDatabase();
    EXPECT_EQ(ReadBytes(Dfm()), bytes);

    AddMidiData("first.mid");
    EXPECT_EQ(FindMidiFile("first.mid"), 1); // the template's ID 1 is TemplateVessel's own
}

TEST_F(DatabaseLifecycleTest, UnreadableDatabasesAreSetAsideUnderFreeNumberedNames) {
    WriteBytes(folder_ / "Velmo.Dfm.unreadable", Bytes{'o', 'l', 'd'});
    WriteBytes(Dfm(), Bytes{'b', 'a', 'd'});
    {
        DatabaseLifecycle lifecycle(folder_);
        lifecycle.LoadDatabase();
        lifecycle.SaveDatabase();
        lifecycle.SaveDatabase(); // the second save of the run sets nothing aside
    }
    EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable.1"), (Bytes{'b', 'a', 'd'}));
    EXPECT_FALSE(fs::exists(folder_ / "Velmo.Dfm.unreadable.2"));
    EXPECT_FALSE(fs::exists(folder_ / "Velmo.Dfm.tmp"));

    WriteBytes(Dfm(), Bytes{'w', 'o', 'r', 's', 'e'});
    DatabaseLifecycle lifecycle(folder_);
    lifecycle.LoadDatabase();
    lifecycle.SaveDatabase();
    EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable.2"), (Bytes{'w', 'o', 'r', 's', 'e'}));
}

TEST_F(DatabaseLifecycleTest, AFailedSaveLeavesThePreviousFileAndRaises) {
    WriteBytes(Dfm(), DatabaseWith("kept.mid", kDatabaseVersion));
    const Bytes before = ReadBytes(Dfm());
    {
        DatabaseLifecycle lifecycle(folder_);
        lifecycle.LoadDatabase();
        AddMidiData("unsaved.mid");
        fs::create_directory(folder_ / "Velmo.Dfm.tmp"); // the temporary file cannot be made
        EXPECT_THROW(lifecycle.SaveDatabase(), EStoreError);
        EXPECT_EQ(ReadBytes(Dfm()), before);
        EXPECT_EQ(FindMidiFile("unsaved.mid"), 2); // the data stays in memory

        fs::remove(folder_ / "Velmo.Dfm.tmp");
        lifecycle.SaveDatabase();
    }
    DatabaseLifecycle next(folder_);
    next.LoadDatabase();
    EXPECT_EQ(FindMidiFile("unsaved.mid"), 2);
}

TEST_F(DatabaseLifecycleTest, ASavedDatabaseKeepsThePermissionsOfTheFileItReplaces) {
    WriteBytes(Dfm(), DatabaseWith("private.mid", kDatabaseVersion));
    fs::permissions(Dfm(), fs::perms::owner_read | fs::perms::owner_write);
    DatabaseLifecycle lifecycle(folder_);
    lifecycle.LoadDatabase();
    AddMidiData("second.mid");
    lifecycle.SaveDatabase();
    EXPECT_EQ(fs::status(Dfm()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(ReadBytes(Dfm()), DatabaseWith("private.mid", kDatabaseVersion));
}

TEST_F(DatabaseLifecycleTest, TheLibraryFolderIsCreatedOnlyWhenMissing) {
    DatabaseLifecycle lifecycle(folder_);
    lifecycle.EnsureLibraryFolder();
    ASSERT_TRUE(fs::is_directory(folder_ / "MidiFile"));
    WriteBytes(folder_ / "MidiFile" / "song.mid", Bytes{1, 2, 3});
    lifecycle.EnsureLibraryFolder();
    EXPECT_EQ(ReadBytes(folder_ / "MidiFile" / "song.mid"), (Bytes{1, 2, 3}));
}

TEST_F(DatabaseLifecycleTest, AFileNamedLikeTheLibraryFolderRaisesAnInOutError) {
    WriteBytes(folder_ / "MidiFile", Bytes{1});
    DatabaseLifecycle lifecycle(folder_);
    try {
        lifecycle.EnsureLibraryFolder();
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), EEXIST);
    }
    DatabaseLifecycle missing(folder_ / "no" / "such" / "folder");
    EXPECT_THROW(missing.EnsureLibraryFolder(), EInOutError);
}

TEST_F(DatabaseLifecycleTest, TheReferenceFollowsTheContainerAndEndsWithTheLifecycle) {
    {
        DatabaseLifecycle lifecycle(folder_);
        lifecycle.CreateDatabaseContainer();
        EXPECT_EQ(DatabaseContainer(), lifecycle.Container());
        EXPECT_EQ(lifecycle.Container()->ComponentCount(), 0);
        EXPECT_EQ(lifecycle.Container()->Tag(), 0);
    }
    EXPECT_EQ(DatabaseContainer(), nullptr);
}

} // namespace
} // namespace velmo
