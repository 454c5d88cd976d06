// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_size_limit.h"
#include "../non_files.h"
#include "library/database_lifecycle.h"
#include "library/in_out_error.h"
#include "library/library.h"
#include "library/midi_records.h"
#include "store/class_registry.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/store_errors.h"
#include "store/vessel.h"

#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using Bytes = std::vector<std::uint8_t>;

// Checks how DatabaseLifecycle loads, stamps, saves and sets aside the database, with real files
// in a temporary folder. A test puts content at Velmo.Dfm, the main database, or Velmo.Dff, the
// fallback, runs a lifecycle over it, and often starts a second one to see what reached the disk.
// The lifecycles of a test share library_, whose container goes away with the lifecycle that made
// it; a test that loads twice therefore ends the first lifecycle in its own block. Three
// parameterized fixtures cover the damaged files, the version stamps and the kinds of thing a save
// may find in its place.
Bytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes on return, so the bytes are on hand for the next
// reader.
void WriteBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A database holding one record titled title, with the container's Tag set to version.
Bytes DatabaseWith(const std::string& title, std::int32_t version) {
    // The container is declared first and so outlives the library that refers to it.
    TDataModule container(nullptr);
    Library library;
    library.SetContainer(&container);
    UpgradeDatabase(library, kDatabaseVersion);
    AddMidiData(library, title);
    // Set last, so the database has the full current content whatever its stamp says. With version
    // 0 it is a complete database that merely claims to be old.
    container.SetTag(version);
    return WriteDatabaseStream(container);
}

// Gives each test an empty folder of its own and removes it afterwards.
class DatabaseLifecycleTest : public ::testing::Test {
protected:
    DatabaseLifecycleTest() {
        // The store's classes are registered before any test reads or writes a database.
        RegisterStoreClasses();
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/velmo-lifecycle-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    // remove_all deletes a symbolic link itself and not what it leads to, so the tests may leave
    // links to devices or directories here.
    ~DatabaseLifecycleTest() override { fs::remove_all(folder_); }

    fs::path Dfm() const { return folder_ / "Velmo.Dfm"; }
    fs::path Dff() const { return folder_ / "Velmo.Dff"; }

    // The title of the first record of the loaded database, or "" when it has none.
    std::string FirstTitle() {
        // A library without a source vessel gives the same "" as one without records.
        const TVessel* source = GetSourceVessel(library_);
        if (source == nullptr || source->Items().Count() == 0) {
            return "";
        }
        return std::string(source->Items().Children(0)->Caption());
    }

    // Comparing the whole set of names also finds files that a test did not think of.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Declared in the fixture so that it outlives the lifecycles, which are locals of the test
    // bodies.
    Library library_;
    fs::path folder_;
};

// The temporary files a save left in folder.
std::vector<fs::path> Temporaries(const fs::path& folder) {
    // Looks at this folder only, not at folders inside it. A caller that expects files elsewhere
    // must ask for that folder too.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

enum class FileState { Missing, Valid, Garbage, Truncated, Empty };

// The title matters only to Valid and Truncated. Missing gives the same empty bytes as Empty, so
// the caller must leave out the writing to have no file at all.
Bytes Content(FileState state, const std::string& title) {
    switch (state) {
    case FileState::Valid:
        return DatabaseWith(title, kDatabaseVersion);
    case FileState::Garbage:
        return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'd', 'b'};
    case FileState::Truncated: {
        // Starts from a valid database, so a reader gets through the beginning and fails only
        // after it has already created objects.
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
    // Also used as the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    FileState dfm;
    FileState dff;
    const char* loadedTitle; // "" for a fresh database
    // True when Velmo.Dfm exists but cannot be read. An empty file counts as unreadable, a missing
    // one does not.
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
    // A missing file reads as no bytes, so the comparison after the save also holds for the rows
    // without that file.
    const Bytes dfmBefore = ReadBytes(Dfm());
    const Bytes dffBefore = ReadBytes(Dff());

    {
        DatabaseLifecycle lifecycle(library_, folder_);
        lifecycle.CreateDatabaseContainer();
        lifecycle.LoadDatabase();
        TDataModule* container = library_.Container();
        ASSERT_EQ(container, lifecycle.Container());
        EXPECT_EQ(container->Name(), "VelmoMidiContainer");
        EXPECT_EQ(FirstTitle(), c.loadedTitle);
        // Nothing of a failed read is left behind: exactly the three vessels.
        int vessels = 0;
        // A truncated file has already produced a vessel when its read fails. If that were left in
        // the container, the count would exceed three.
        for (int i = 0; i < container->ComponentCount(); ++i) {
            vessels += dynamic_cast<TVessel*>(container->Components(i)) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(vessels, 3);
        lifecycle.SaveDatabase();
    }
    // The fallback is only read: a save leaves its bytes as they were, even when the data came
    // from it.
    EXPECT_EQ(ReadBytes(Dff()), dffBefore);
    EXPECT_EQ(fs::exists(folder_ / "Velmo.Dfm.unreadable"), c.setAside);
    if (c.setAside) {
        // The unreadable file is kept byte for byte.
        EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable"), dfmBefore);
    }
    EXPECT_THAT(Temporaries(folder_), ::testing::IsEmpty());

    // What was saved is what was used.
    DatabaseLifecycle next(library_, folder_);
    // Whatever the first run loaded, this one finds it in the saved Velmo.Dfm.
    next.LoadDatabase();
    EXPECT_EQ(FirstTitle(), c.loadedTitle);
}

// ValidDfm has both files, and the title "from-dfm.mid" proves which one wins. With both files
// truncated the title is "", a fresh database, and only Velmo.Dfm is set aside.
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
    // Whether the database stands at Velmo.Dff, with no Velmo.Dfm, instead of at Velmo.Dfm.
    bool fromFallback;
    std::int32_t stored;
    std::int32_t loaded;
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionStampTest : public DatabaseLifecycleTest,
                         public ::testing::WithParamInterface<VersionCase> {};

// Writes just one of the two files, so the load has no other source to choose.
TEST_P(VersionStampTest, OnlyAnOlderMainDatabaseIsStamped) {
    const VersionCase& c = GetParam();
    WriteBytes(c.fromFallback ? Dff() : Dfm(), DatabaseWith("song.mid", c.stored));
    DatabaseLifecycle lifecycle(library_, folder_);
    lifecycle.LoadDatabase();
    EXPECT_EQ(library_.Container()->Tag(), c.loaded);
    EXPECT_EQ(FirstTitle(), "song.mid"); // loaded with its records unchanged
}

// A main database stamped 0 is raised to 19, while 19 and the newer 20 stay as they are. From the
// fallback even 0 stays 0. The numbers are literal, so a load that stamps any other version fails
// here.
INSTANTIATE_TEST_SUITE_P(Versions, VersionStampTest,
                         ::testing::Values(VersionCase{"Zero", false, 0, 19},
                                           VersionCase{"Current", false, 19, 19},
                                           VersionCase{"Newer", false, 20, 20},
                                           VersionCase{"ZeroFromFallback", true, 0, 0}),
                         [](const auto& test) { return test.param.name; });

// The first run takes the data from Velmo.Dff with its tag still 0 and saves it as Velmo.Dfm. The
// second run then finds an old main database, and that is what gets the stamp.
TEST_F(DatabaseLifecycleTest, AFallbackDatabaseIsSavedUnstampedAndStampedAtTheNextStart) {
    WriteBytes(Dff(), DatabaseWith("song.mid", 0));
    {
        DatabaseLifecycle lifecycle(library_, folder_);
        lifecycle.LoadDatabase();
        lifecycle.SaveDatabase();
    }
    DatabaseLifecycle next(library_, folder_);
    next.LoadDatabase();
    EXPECT_EQ(library_.Container()->Tag(), 19);
}

// The fixed size and leading bytes hold the file format still. Loading with neither database
// present and saving must then give the same bytes, so both ways to a fresh database agree.
TEST_F(DatabaseLifecycleTest, AFreshDatabaseIsSavedAsTheFormatsFirstListing) {
    const fs::path fresh = folder_ / "fresh.dfm";
    WriteFreshDatabase(fresh);
    const Bytes bytes = ReadBytes(fresh);
    ASSERT_EQ(bytes.size(), 293u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 25),
              (Bytes{0xFF, 0x0A, 0x00, 'T',  'D',  'A',  'T',  'A',  'M', 'O', 'D', 'U', 'L',
                     'E',  0x00, 0x30, 0x10, 0x10, 0x01, 0x00, 0x00, 'T', 'P', 'F', '0'}));

    // The lifecycle does not look at fresh.dfm, so it starts without a database.
    DatabaseLifecycle lifecycle(library_, folder_);
    lifecycle.LoadDatabase();
    lifecycle.SaveDatabase();
    EXPECT_EQ(ReadBytes(Dfm()), bytes);

    AddMidiData(library_, "first.mid");
    EXPECT_EQ(FindMidiFile(library_, "first.mid"),
              1); // the template's ID 1 is TemplateVessel's own
}

// Something already set aside is never overwritten. The plain name is taken by "old", so "bad"
// goes to .unreadable.1, and the next damaged file to .unreadable.2.
TEST_F(DatabaseLifecycleTest, UnreadableDatabasesAreSetAsideUnderFreeNumberedNames) {
    WriteBytes(folder_ / "Velmo.Dfm.unreadable", Bytes{'o', 'l', 'd'});
    WriteBytes(Dfm(), Bytes{'b', 'a', 'd'});
    {
        DatabaseLifecycle lifecycle(library_, folder_);
        lifecycle.LoadDatabase();
        lifecycle.SaveDatabase();
        // By now Velmo.Dfm is the file the first save wrote, so it must not be treated as damaged
        // again.
        lifecycle.SaveDatabase(); // the second save of the run sets nothing aside
    }
    EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable.1"), (Bytes{'b', 'a', 'd'}));
    EXPECT_FALSE(fs::exists(folder_ / "Velmo.Dfm.unreadable.2"));
    EXPECT_THAT(Temporaries(folder_), ::testing::IsEmpty());

    // Damages the database that was just saved, so the new run has a file of its own to set aside.
    WriteBytes(Dfm(), Bytes{'w', 'o', 'r', 's', 'e'});
    DatabaseLifecycle lifecycle(library_, folder_);
    lifecycle.LoadDatabase();
    lifecycle.SaveDatabase();
    EXPECT_EQ(ReadBytes(folder_ / "Velmo.Dfm.unreadable.2"), (Bytes{'w', 'o', 'r', 's', 'e'}));
}

// A save that fails partway must cost neither the file on disk nor the data in memory, and a later
// save must succeed.
TEST_F(DatabaseLifecycleTest, AFailedSaveLeavesThePreviousFileAndRaises) {
    WriteBytes(Dfm(), DatabaseWith("kept.mid", kDatabaseVersion));
    const Bytes before = ReadBytes(Dfm());
    {
        DatabaseLifecycle lifecycle(library_, folder_);
        lifecycle.LoadDatabase();
        AddMidiData(library_, "unsaved.mid");
        {
            // A file size limit below the database makes the write fail as a full disk would.
            const FileSizeLimit limit(100);
            // Even a fresh database takes 293 bytes, so a limit of 100 is always reached.
            EXPECT_THROW(lifecycle.SaveDatabase(), EStoreError);
        }
        EXPECT_EQ(ReadBytes(Dfm()), before);
        // The whole folder is compared: no temporary file stays behind, and the good database has
        // not been set aside.
        EXPECT_EQ(FolderEntries(), (std::set<std::string>{"Velmo.Dfm"}));
        EXPECT_EQ(FindMidiFile(library_, "unsaved.mid"), 2); // the data stays in memory

        // The limit ended with the block above, so this save can write the whole file.
        lifecycle.SaveDatabase();
    }
    DatabaseLifecycle next(library_, folder_);
    next.LoadDatabase();
    EXPECT_EQ(FindMidiFile(library_, "unsaved.mid"), 2);
}

// What stands at "Velmo.Dfm" before a run that loads and saves.
enum class Standing { File, LinkToFile, LinkToDamagedFile, DanglingLink, NonFile };

// One row describes what stands at Velmo.Dfm, and what a load, an added record and a save must
// make of it.
struct SaveTargetCase {
    const char* name;
    Standing standing;
    fs::perms mode;        // of the file, or of the link's target
    test::NonFile nonFile; // when standing is NonFile
    bool loads;            // the database there is read
    fs::perms savedMode;   // of the file that holds the saved database
    bool linkKept;         // "Velmo.Dfm" is still the link, and its target the saved database
    const char* setAside;  // what was set aside, relative to the folder; "" for nothing
};

void PrintTo(const SaveTargetCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveTargetTest : public DatabaseLifecycleTest,
                       public ::testing::WithParamInterface<SaveTargetCase> {
protected:
    // The umask decides the mode of new files, so it is fixed at 022 to make the expected modes
    // hold under any user's settings. umask returns the former value, which is kept.
    SaveTargetTest() : umask_(::umask(022)) { fs::create_directory(Elsewhere()); }
    // The umask belongs to the whole process, so it is put back for the tests that follow.
    ~SaveTargetTest() override { ::umask(umask_); }

    fs::path Elsewhere() const { return folder_ / "elsewhere"; }

private:
    mode_t umask_;
};

constexpr fs::perms kOwnerReadWrite = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kNewFileMode = fs::perms(0644); // 0666 less the umask 022

// Sets up what the row describes, loads, adds a record and saves. It then checks the kind and mode
// of the saved file and what was set aside, and loads once more to see that the save can be read.
TEST_P(SaveTargetTest, TheSaveGoesWhereTheUserKeepsTheDatabaseAndItsOwnerCanReadIt) {
    const SaveTargetCase& c = GetParam();
    const fs::path target = Elsewhere() / "library.dfm";
    // Root reads a file whatever its permissions; any other user has a database it may not read
    // set aside, and next time reads the save.
    bool unreadable = false;
    switch (c.standing) {
    case Standing::File:
        WriteBytes(Dfm(), DatabaseWith("kept.mid", kDatabaseVersion));
        // Set after the writing, since a mode such as 0444 would stop an ordinary user from
        // writing the content.
        fs::permissions(Dfm(), c.mode);
        // AT_EACCESS asks for the effective user, the one that opening a file goes by.
        unreadable = ::faccessat(AT_FDCWD, Dfm().c_str(), R_OK, AT_EACCESS) != 0;
        break;
    case Standing::LinkToFile:
    case Standing::LinkToDamagedFile:
        WriteBytes(target, c.standing == Standing::LinkToFile
                               ? DatabaseWith("kept.mid", kDatabaseVersion)
                               : Bytes{'b', 'a', 'd'});
        fs::permissions(target, c.mode);
        // A relative link is resolved from the folder that holds it, not from the working
        // directory.
        fs::create_symlink("elsewhere/library.dfm", Dfm());
        break;
    case Standing::DanglingLink:
        fs::create_symlink("elsewhere/missing.dfm", Dfm());
        break;
    case Standing::NonFile:
        test::MakeNonFile(c.nonFile, Dfm());
        break;
    }
    // In the NoPermissions row the outcome depends on the user: root loads the database, while
    // another user starts fresh and finds the old file set aside.
    const bool loads = c.loads && !unreadable;
    const std::string setAside = unreadable ? "Velmo.Dfm.unreadable" : c.setAside;
    {
        DatabaseLifecycle lifecycle(library_, folder_);
        lifecycle.LoadDatabase(); // never waits, whatever stands there
        EXPECT_EQ(FirstTitle(), loads ? "kept.mid" : "");
        AddMidiData(library_, "added.mid");
        lifecycle.SaveDatabase();
    }
    EXPECT_EQ(fs::is_symlink(Dfm()), c.linkKept);
    // A link that is kept must lead to the saved database, otherwise the save stands at Velmo.Dfm
    // itself.
    const fs::path saved = c.linkKept ? target : Dfm();
    // symlink_status does not follow links, so a link in this place would fail the check.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved)));
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all, c.savedMode);
    if (!setAside.empty()) {
        // Asks about the name itself, because a dangling link that was set aside would not exist
        // if it were followed.
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder_ / setAside))) << setAside;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "Velmo.Dfm.unreadable.1")));
    EXPECT_THAT(Temporaries(folder_), ::testing::IsEmpty());
    // When the link is kept, the save writes in the target's folder, so leftovers are looked for
    // there too.
    EXPECT_THAT(Temporaries(Elsewhere()), ::testing::IsEmpty());

    DatabaseLifecycle next(library_, folder_);
    next.LoadDatabase();
    EXPECT_GT(FindMidiFile(library_, "added.mid"), 0);
    // The old record is there exactly when the old database could be read; the added one is there
    // in either case.
    EXPECT_EQ(FindMidiFile(library_, "kept.mid") > 0, loads);
}

// A file that is replaced keeps its mode, with reading and writing added for the owner: 0640 stays
// 0640, 0444 becomes 0644 and no permissions become 0600. Where no regular file stood, the save
// has the mode of a new file, 0644. A link to a damaged file stays in place, and its target is set
// aside beside itself; a dangling link or a non-file is moved aside under the name
// Velmo.Dfm.unreadable.
INSTANTIATE_TEST_SUITE_P(
    Standings, SaveTargetTest,
    ::testing::Values(
        SaveTargetCase{
            "ReadWrite", Standing::File, fs::perms(0640), {}, true, fs::perms(0640), false, ""},
        SaveTargetCase{
            "ReadOnly", Standing::File, fs::perms(0444), {}, true, fs::perms(0644), false, ""},
        SaveTargetCase{
            "NoPermissions", Standing::File, fs::perms::none, {}, true, kOwnerReadWrite, false, ""},
        SaveTargetCase{"LinkToDatabase",
                       Standing::LinkToFile,
                       fs::perms(0600),
                       {},
                       true,
                       kOwnerReadWrite,
                       true,
                       ""},
        SaveTargetCase{"LinkToDamagedDatabase",
                       Standing::LinkToDamagedFile,
                       fs::perms(0640),
                       {},
                       false,
                       fs::perms(0640),
                       true,
                       "elsewhere/library.dfm.unreadable"},
        SaveTargetCase{"DanglingLink",
                       Standing::DanglingLink,
                       {},
                       {},
                       false,
                       kNewFileMode,
                       false,
                       "Velmo.Dfm.unreadable"},
        SaveTargetCase{"LinkToDevice",
                       Standing::NonFile,
                       {},
                       test::NonFile::DeviceLink,
                       false,
                       kNewFileMode,
                       false,
                       "Velmo.Dfm.unreadable"},
        SaveTargetCase{"LinkToDirectory",
                       Standing::NonFile,
                       {},
                       test::NonFile::DirectoryLink,
                       false,
                       kNewFileMode,
                       false,
                       "Velmo.Dfm.unreadable"},
        SaveTargetCase{"Directory",
                       Standing::NonFile,
                       {},
                       test::NonFile::Directory,
                       false,
                       kNewFileMode,
                       false,
                       "Velmo.Dfm.unreadable"},
        SaveTargetCase{"Fifo",
                       Standing::NonFile,
                       {},
                       test::NonFile::Fifo,
                       false,
                       kNewFileMode,
                       false,
                       "Velmo.Dfm.unreadable"},
        SaveTargetCase{"Socket",
                       Standing::NonFile,
                       {},
                       test::NonFile::Socket,
                       false,
                       kNewFileMode,
                       false,
                       "Velmo.Dfm.unreadable"}),
    [](const auto& test) { return test.param.name; });

// The second call finds the folder and must leave the songs in it alone.
TEST_F(DatabaseLifecycleTest, TheLibraryFolderIsCreatedOnlyWhenMissing) {
    DatabaseLifecycle lifecycle(library_, folder_);
    lifecycle.EnsureLibraryFolder();
    ASSERT_TRUE(fs::is_directory(folder_ / "MidiFile"));
    WriteBytes(folder_ / "MidiFile" / "song.mid", Bytes{1, 2, 3});
    lifecycle.EnsureLibraryFolder();
    EXPECT_EQ(ReadBytes(folder_ / "MidiFile" / "song.mid"), (Bytes{1, 2, 3}));
}

TEST_F(DatabaseLifecycleTest, AFileNamedLikeTheLibraryFolderRaisesAnInOutError) {
    WriteBytes(folder_ / "MidiFile", Bytes{1});
    DatabaseLifecycle lifecycle(library_, folder_);
    try {
        lifecycle.EnsureLibraryFolder();
        // FAIL records the failure and returns from the test, so the handler below sees only
        // errors from the call.
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), EEXIST);
        EXPECT_EQ(std::string(error.what()), (folder_ / "MidiFile").string() +
                                                 " を作成できません: 同じ名前のファイルがあります");
    }
    // The parent folders do not exist either, and they are not created on the way: the call raises
    // instead.
    DatabaseLifecycle missing(library_, folder_ / "no" / "such" / "folder");
    EXPECT_THROW(missing.EnsureLibraryFolder(), EInOutError);
}

// CreateDatabaseContainer alone gives an empty container with tag 0; the vessels and the stamp
// come with LoadDatabase. When the lifecycle ends, the library's reference becomes null and does
// not dangle.
TEST_F(DatabaseLifecycleTest, TheReferenceFollowsTheContainerAndEndsWithTheLifecycle) {
    {
        DatabaseLifecycle lifecycle(library_, folder_);
        lifecycle.CreateDatabaseContainer();
        EXPECT_EQ(library_.Container(), lifecycle.Container());
        EXPECT_EQ(lifecycle.Container()->ComponentCount(), 0);
        EXPECT_EQ(lifecycle.Container()->Tag(), 0);
    }
    EXPECT_EQ(library_.Container(), nullptr);
}

} // namespace
} // namespace velmo
