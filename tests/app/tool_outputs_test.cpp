// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../playback/smf_bytes.h"
#include "app/midi_sound_commands.h"
#include "app/tool_db_commands.h"
#include "app/tool_midi_commands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using ::testing::UnorderedElementsAreArray;

// Runs the db and midi commands inside the test process and checks how they treat the path their
// output is to go to: special files and dangling links are refused, a link to a regular file is
// written through, and neighbouring files stay untouched. A table entry turns a folder and an
// output path into a command line, the fixture runs it with or without --force, and the tests
// compare the status, the error text and the folder's listing. The fixture makes a temporary
// folder with both input files for each test.
const fs::path kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The commands that write a file the user names, each with what its output begins with.
struct OutputCommand {
    const char* name;
    // The whole command line without the program's name. Run needs at least two words: the first
    // picks the entry point, and --force goes in after the second.
    std::function<std::vector<std::string>(const fs::path& folder, const fs::path& out)> words;
    std::string begins;
    // Successful runs of such a command need the sound font, so tests expecting success pass over
    // it where the font is absent. The refusal checks run it regardless, so the refusal must not
    // depend on the font.
    bool rendersSound = false;
};

const std::vector<OutputCommand>& OutputCommands() {
    static const std::vector<OutputCommand> commands{
        {"db new",
         [](const fs::path&, const fs::path& out) {
             return std::vector<std::string>{"db", "new", out.string()};
         },
         "\xFF\x0A"},
        {"db copy",
         [](const fs::path& folder, const fs::path& out) {
             return std::vector<std::string>{"db", "copy", (folder / "in.dfm").string(),
                                             out.string()};
         },
         "\xFF\x0A"},
        {"midi render",
         [](const fs::path& folder, const fs::path& out) {
             return std::vector<std::string>{
                 "midi",       "render",      (folder / "in.mid").string(),
                 out.string(), "--soundfont", kSmallSoundFont.string()};
         },
         "RIFF", true},
    };
    return commands;
}

struct ToolRun {
    int status;
    std::string err;
};

class ToolOutputs : public ::testing::Test {
protected:
    ToolOutputs() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/velmo-tool-outputs-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        std::ostringstream ignored;
        RunDbCommand({"new", (folder_ / "in.dfm").string()}, ignored, ignored);
        const test::Bytes midi = test::OneQuarterNote();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a command reads it.
        std::ofstream(folder_ / "in.mid", std::ios::binary)
            .write(reinterpret_cast<const char*>(midi.data()),
                   static_cast<std::streamsize>(midi.size()));
    }
    ~ToolOutputs() override { fs::remove_all(folder_); }

    static ToolRun Run(std::vector<std::string> words, bool force) {
        if (force) {
            // For example, db new OUT becomes db new --force OUT, and the entry point then
            // receives new --force OUT.
            words.insert(words.begin() + 2, "--force");
        }
        const std::vector<std::string> args(words.begin() + 1, words.end());
        std::ostringstream out, err;
        const int status = words[0] == "db"
                               ? RunDbCommand(args, out, err)
                               : RunMidiCommand(args, out, err, &LinkedMidiSoundCommands);
        return {status, err.str()};
    }
    ToolRun Run(const OutputCommand& command, const fs::path& out, bool force) const {
        return Run(command.words(folder_, out), force);
    }
    // The order of a directory iteration is unspecified, so callers compare without regard to
    // order. Links are listed by their own names, dangling ones included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // Each command, with --force and without, onto what stands at out: refused, and out is
    // still what it was.
    void ExpectRefusedAndKept(const fs::path& out) const {
        // lstat describes the link itself, so a link replaced by a regular file shows up as a
        // changed mode. Following it would fail on a dangling link.
        struct stat before {};
        ASSERT_EQ(::lstat(out.c_str(), &before), 0);
        // Taken before the first command, so a temporary file left by one of the runs shows up as
        // an extra name.
        const std::vector<std::string> names = Names();
        for (const OutputCommand& command : OutputCommands()) {
            for (const bool force : {false, true}) {
                SCOPED_TRACE(std::string(command.name) + (force ? " --force" : ""));
                const ToolRun run = Run(command, out, force);
                EXPECT_EQ(run.status, 1);
                // The text is the same with and without --force, and for a link it names the link,
                // not what it leads to.
                EXPECT_EQ(run.err, "velmo-tool: " + out.string() +
                                       " は通常のファイルではありません / " + out.string() +
                                       " is not a regular file nor a link to one, and is never "
                                       "replaced\n");
                struct stat after {};
                ASSERT_EQ(::lstat(out.c_str(), &after), 0);
                EXPECT_EQ(after.st_mode, before.st_mode);
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_rdev, before.st_rdev);
                EXPECT_THAT(Names(), UnorderedElementsAreArray(names));
            }
        }
    }

    fs::path folder_;
};

// Follows links, and gives an empty string when the file cannot be opened.
std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// /dev/null's numbers: were it written into or replaced, a test run as root would show it.
TEST_F(ToolOutputs, ADeviceNodeStaysTheSameDevice) {
    const fs::path device = folder_ / "device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
        GTEST_SKIP() << "mknod is not permitted here (" << std::strerror(errno)
                     << "); it needs root or CAP_MKNOD";
    }
    ExpectRefusedAndKept(device);
}

TEST_F(ToolOutputs, AFifoOrALinkToOneIsRefusedWithoutWaiting) {
    const fs::path fifo = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A plain open of a FIFO for writing blocks until a reader comes, so a command that opened it
    // before checking its type would hang here.
    ExpectRefusedAndKept(fifo);
    fs::create_symlink(fifo, folder_ / "link");
    ExpectRefusedAndKept(folder_ / "link");
    // Nothing creates nowhere, so a command that wrote through this link would add that name to
    // the listing.
    fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
    ExpectRefusedAndKept(folder_ / "dangling");
}

// Without --force an existing link is an existing file; with it, every command writes the file
// the link leads to, and the link stays.
TEST_F(ToolOutputs, ALinkIsWrittenThroughByEveryCommand) {
    const bool canRender = fs::exists(kSmallSoundFont);
    const fs::path link = folder_ / "link";
    const fs::path linked = folder_ / "linked";
    fs::create_symlink(linked, link);
    for (const OutputCommand& command : OutputCommands()) {
        SCOPED_TRACE(command.name);
        if (command.rendersSound && !canRender) {
            continue;
        }
        // Each command starts from the same old content, since the one before it left its own
        // output here.
        std::ofstream(linked) << "old";
        const ToolRun refused = Run(command, link, false);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "velmo-tool: " + link.string() + " は既にあります / " +
                                   link.string() + " already exists (--force replaces it)\n");
        EXPECT_EQ(Content(linked), "old");

        const ToolRun forced = Run(command, link, true);
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(Content(linked).starts_with(command.begins));
        EXPECT_THAT(Names(), UnorderedElementsAreArray({"in.dfm", "in.mid", "link", "linked"}));
    }
    // GTEST_SKIP returns from the test at once, so it comes after the loop, when the commands that
    // need no sound font have been checked.
    if (!canRender) {
        GTEST_SKIP() << "midi render not tried: timgm6mb-soundfont is not installed";
    }
}

// A file beside the output with a name a writer could have chosen is the user's, and stays.
TEST_F(ToolOutputs, AFileBesideTheOutputIsLeftAlone) {
    const bool canRender = fs::exists(kSmallSoundFont);
    const fs::path out = folder_ / "out";
    for (const std::string beside : {"out.part", "out.tmp"}) {
        std::ofstream(folder_ / beside) << "the user's";
    }
    for (const OutputCommand& command : OutputCommands()) {
        SCOPED_TRACE(command.name);
        if (command.rendersSound && !canRender) {
            continue;
        }
        // The order matters: the run without --force creates out, and the run with it then
        // replaces that file. The other way round, the unforced run would meet an existing file
        // and be refused.
        for (const bool force : {false, true}) {
            const ToolRun run = Run(command, out, force);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(Content(out).starts_with(command.begins));
            EXPECT_EQ(Content(folder_ / "out.part"), "the user's");
            EXPECT_EQ(Content(folder_ / "out.tmp"), "the user's");
            EXPECT_THAT(Names(), UnorderedElementsAreArray(
                                     {"in.dfm", "in.mid", "out", "out.part", "out.tmp"}));
        }
        // The next command's unforced run needs a free output path.
        fs::remove(out);
    }
    if (!canRender) {
        GTEST_SKIP() << "midi render not tried: timgm6mb-soundfont is not installed";
    }
}

} // namespace
} // namespace velmo
