// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// velmo and velmo-tool as a shell or a script sees them: exit status, standard output and
// standard error for each kind of call.
#include "../file_bytes.h"
#include "program_run.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::Output;
using test::ProgramOptions;
using test::ProgramRun;
using test::RunProgram;
using ::testing::StartsWith;

// Runs the programs as child processes and compares what each run gave with a table of expected
// results. A test fills the table with Call rows and hands it to ExpectRuns, which turns "@name"
// arguments into paths in the fixture's temporary folder, runs the rows in order and checks
// status, output and errors. Rows of one test share that folder, so a later row may read a file
// that an earlier one made. ProgramOptions change where a run's output goes and which environment
// variables it sees.
const std::string kTool = VELMO_TOOL_PATH;
// The macro has to expand to a string literal, since the path is made by joining it to the literal
// beside it. On this platform an fs::path converts to std::string by itself, which is why it can
// stand among a Call's arguments.
const fs::path kDatabase = VELMO_STORE_FIXTURES "/one_record_one_album.dfm";
const fs::path kMidiFile = VELMO_PLAYBACK_DATA "/ultimate_run.mid";
// The last part is the system's text for ENOSPC, the error that a write to /dev/full gives. The
// rows put the program's own name in front.
const std::string kNoSpace =
    "標準出力に書き込めません / cannot write to standard output: No space left on device\n";
// Taken away from velmo's runs so that they end the same way on a desktop as on a machine with no
// display.
const std::vector<std::string> kDisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY",
                                                    "QT_QPA_PLATFORM"};

// GoogleTest makes a new fixture object for each test, so each starts with a fresh folder that
// holds library.dfm alone, and files made by one test cannot change another's result.
class CommandLineConventionsTest : public ::testing::Test {
protected:
    CommandLineConventionsTest() {
        // mkdtemp writes the name it chose over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/velmo-conventions-XXXXXX";
        folder_ = mkdtemp(pattern);
        // The unnamed stream is closed at the end of this statement, so the whole text is in the
        // file before a program runs. The text is no database: the tool is expected to fail on it
        // with status 1.
        std::ofstream(folder_ / "library.dfm") << "a user's library";
    }
    ~CommandLineConventionsTest() override { fs::remove_all(folder_); }

    // An empty name gives the folder itself with a slash at its end, which is how the row with a
    // bare "@" passes a folder where a file is wanted.
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// An empty expected text means that nothing may be printed there; otherwise the printed text
// begins with it.
struct Call {
    std::vector<std::string> args; // "@name" stands for that file in the test's folder
    // In the tables below, 0 is success, 1 is a call that was understood but could not be carried
    // out, and 2 is wrong usage.
    int status;
    std::string out;
    std::string err;
};

// The checks are EXPECTs, so a row that fails does not stop the rows after it. A row that needs a
// file from a failed one will then fail too; look at the first failure first.
void ExpectRuns(const std::string& program, const std::vector<Call>& calls,
                const std::function<std::string(const std::string&)>& path,
                const ProgramOptions& options = {}) {
    for (const Call& call : calls) {
        std::vector<std::string> args;
        for (const std::string& arg : call.args) {
            // For example, "@out.wav" becomes path("out.wav"), while "--force" goes to the program
            // as it is.
            args.push_back(arg.starts_with('@') ? path(arg.substr(1)) : arg);
        }
        const ProgramRun run = RunProgram(program, args, options);
        // The arguments are shown as the table writes them, with "@name" not replaced, so a
        // failure can be matched to its row.
        const std::string context = program + " " + ::testing::PrintToString(call.args);
        EXPECT_EQ(run.status, call.status) << context << "\n" << run.err;
        // Emptiness needs a check of its own: every text starts with the empty text, so
        // StartsWith("") would pass whatever was printed.
        if (call.out.empty()) {
            EXPECT_EQ(run.out, "") << context;
        } else {
            EXPECT_THAT(run.out, StartsWith(call.out)) << context;
        }
        if (call.err.empty()) {
            EXPECT_EQ(run.err, "") << context;
        } else {
            EXPECT_THAT(run.err, StartsWith(call.err)) << context;
        }
    }
}

// Help and version go to standard output with status 0. A missing or unknown command leaves
// standard output empty and puts the message before the usage text on standard error. Rows that
// expect just "velmo-tool: " check that a file of the wrong kind is refused, and leave the wording
// open.
TEST_F(CommandLineConventionsTest, VelmoTool) {
    const std::string usage = "Usage: velmo-tool db|midi COMMAND ARGUMENT...\n";
    ExpectRuns(
        kTool,
        {
            {{"--help"}, 0, usage, ""},
            {{"-h"}, 0, usage, ""},
            {{"help"}, 0, usage, ""},
            {{"db", "--help"}, 0, usage, ""},
            {{"midi", "-h"}, 0, usage, ""},
            {{"--version"}, 0, "velmo-tool " VELMO_VERSION "\n", ""},
            {{}, 2, "", "velmo-tool: コマンドがありません / no command given\n" + usage},
            {{"frob"},
             2,
             "",
             "velmo-tool: コマンド 'frob' はありません / unknown command 'frob'\n" + usage},
            {{"db"},
             2,
             "",
             "velmo-tool: 'db' にはコマンドが要ります / 'db' needs a command\nUsage: velmo-tool "
             "db"},
            {{"db", "frob", "x"},
             2,
             "",
             "velmo-tool: コマンド 'db frob' はありません / unknown command 'db frob'\nUsage:"},
            {{"midi", "record", "x"},
             2,
             "",
             "velmo-tool: コマンド 'midi record' はありません / unknown command 'midi record'\n"},
            {{"db", "check", kDatabase}, 0, "ok records=1 albums=1 entries=1\n", ""},
            {{"db", "check", "@missing.dfm"},
             1,
             "",
             "velmo-tool: ﾌｧｲﾙ " + Path("missing.dfm") + " は開けません / cannot open " +
                 Path("missing.dfm") + ": No such file or directory\n"},
            {{"db", "check", "@"}, 1, "", "velmo-tool: ﾌｧｲﾙ " + Path("") + " は開けません"},
            {{"db", "copy", kDatabase, "@missing/new.dfm"},
             1,
             "",
             "velmo-tool: ﾌｧｲﾙ " + Path("missing/new.dfm") +
                 " を作成できません / cannot "
                 "create " +
                 Path("missing/new.dfm") + ": No such file or directory\n"},
            {{"db", "check", "@library.dfm"}, 1, "", "velmo-tool: "},
            {{"midi", "info", kMidiFile}, 0, "format: ", ""},
            {{"midi", "info", "@library.dfm"}, 1, "", "velmo-tool: "},
            // Answered by the sound module, which the tool loads for this command.
            {{"midi", "render", "@missing.mid", "@out.wav"},
             1,
             "",
             "velmo-tool: " + Path("missing.mid") +
                 ": MIDI ファイルが見つかりません。 / cannot open " + Path("missing.mid") +
                 ": No such file or directory\n"},
        },
        [this](const std::string& name) { return Path(name); });
}

// Each command's own help, and its wrong usage: the words after the command's name are its
// options, before or after the file names, and as many files as it takes.
TEST_F(CommandLineConventionsTest, VelmoToolCommandsReadTheirOwnArguments) {
    // ExpectRuns is a free function and cannot see the fixture, so the lambda lends it this test's
    // Path.
    const auto path = [this](const std::string& name) { return Path(name); };
    // Expected in one row only, "db check" without a file, which spells out the order of message,
    // usage and hint. The other rows stop earlier, as just the start is compared.
    const std::string tryHelp = "Try 'velmo-tool --help' for more information.\n";
    // Asking for help wins over wrong arguments: "db new x y --help" names two files where the
    // command takes one, yet prints help with status 0. The order of the last rows matters: "db
    // new" makes first.dfm, "db copy" reads it to make second.dfm, and "db check" reads first.dfm
    // again.
    ExpectRuns(
        kTool,
        {
            {{"db", "check", "--help"}, 0, "Usage: velmo-tool db check FILE\nReads a database", ""},
            {{"db", "check", kDatabase, "-h"}, 0, "Usage: velmo-tool db check FILE\n", ""},
            {{"db", "copy", "--force", "--help"},
             0,
             "Usage: velmo-tool db copy [--force] IN OUT\n",
             ""},
            {{"db", "new", "x", "y", "--help"}, 0, "Usage: velmo-tool db new [--force] FILE\n", ""},
            {{"midi", "info", "--help"}, 0, "Usage: velmo-tool midi info FILE\n", ""},
            {{"midi", "render", "-h"},
             0,
             "Usage: velmo-tool midi render [--force] [--soundfont",
             ""},
            {{"--version", "extra"},
             2,
             "",
             "velmo-tool: '--version' は引数を取りません / '--version' takes no arguments\nUsage:"},
            {{"--help", "db"},
             2,
             "",
             "velmo-tool: '--help' は引数を取りません / '--help' takes no arguments\n"},
            {{"db", "--help", "check"},
             2,
             "",
             "velmo-tool: コマンド 'db --help' はありません / unknown command 'db --help'\n"},
            {{"db", "check"},
             2,
             "",
             "velmo-tool: 'db check' の引数が違います: ファイル名は 1 つです (0 つあります) / "
             "wrong arguments for 'db check': it takes 1 file, not 0\n"
             "Usage: velmo-tool db check FILE\n" +
                 tryHelp},
            {{"db", "check", kDatabase, kDatabase},
             2,
             "",
             "velmo-tool: 'db check' の引数が違います: ファイル名は 1 つです (2 つあります) / "
             "wrong arguments for 'db check': it takes 1 file, not 2\n"},
            {{"db", "copy", kDatabase},
             2,
             "",
             "velmo-tool: 'db copy' の引数が違います: ファイル名は 2 つです (1 つあります) / wrong "
             "arguments for 'db copy': it takes 2 files, not 1\n"},
            {{"db", "dump", "--force", kDatabase},
             2,
             "",
             "velmo-tool: 'db dump' の引数が違います: オプション --force はありません / wrong "
             "arguments for 'db dump': unknown option --force\n"},
            {{"db", "check", "--frob", kDatabase},
             2,
             "",
             "velmo-tool: 'db check' の引数が違います: オプション --frob はありません / wrong "
             "arguments for 'db check': unknown option --frob\n"},
            {{"midi", "info"},
             2,
             "",
             "velmo-tool: 'midi info' の引数が違います: ファイル名は 1 つです (0 つあります) / "
             "wrong arguments for 'midi info': it takes 1 file, not 0\n"},
            {{"midi", "info", "--soundfont", "x.sf2", kMidiFile},
             2,
             "",
             "velmo-tool: 'midi info' の引数が違います: オプション --soundfont はありません / "
             "wrong arguments for 'midi info': unknown option --soundfont\n"},
            {{"midi", "render", kMidiFile, "@out.wav", "--soundfont"},
             2,
             "",
             "velmo-tool: 'midi render' の引数が違います: --soundfont にはファイル名が要ります / "
             "wrong arguments for 'midi render': --soundfont needs a file\n"},
            {{"midi", "render", kMidiFile, "@out.wav", "extra.wav"},
             2,
             "",
             "velmo-tool: 'midi render' の引数が違います: ファイル名は 2 つです (3 つあります) / "
             "wrong arguments for 'midi render': it takes 2 files, not 3\n"},
            // Options before, between or after the names; "--" makes the rest names.
            {{"db", "new", "--force", "@first.dfm"}, 0, "", ""},
            {{"db", "copy", "@first.dfm", "--force", "@second.dfm"}, 0, "", ""},
            {{"db", "check", "--", "@first.dfm"}, 0, "ok records=0", ""},
            {{"db", "check", "--", "--force"}, 1, "", "velmo-tool: ﾌｧｲﾙ --force は開けません"},
        },
        path);
    // A copy that wrote nothing could also end with status 0 and no output, so the file itself is
    // looked for.
    EXPECT_TRUE(fs::is_regular_file(folder_ / "second.dfm"));
}

TEST_F(CommandLineConventionsTest, VelmoToolReplacesAFileOnlyWhenForced) {
    // The message starts with the path of the file in the way, so these rows also show that the
    // output file is the one complained of, not the input.
    const std::string exists = Path("library.dfm") + " は既にあります";
    const auto path = [this](const std::string& name) { return Path(name); };
    ExpectRuns(kTool,
               {
                   {{"db", "new", "@library.dfm"}, 1, "", "velmo-tool: " + exists},
                   {{"db", "copy", kDatabase, "@library.dfm"}, 1, "", "velmo-tool: " + exists},
                   {{"midi", "render", kMidiFile, "@library.dfm"}, 1, "", "velmo-tool: " + exists},
               },
               path);
    // The three refused commands must leave the constructor's text as it was. Their status alone
    // would not show a file that was emptied before the refusal.
    EXPECT_EQ(FileBytes(folder_ / "library.dfm"), "a user's library");

    ExpectRuns(kTool, {{{"db", "copy", "--force", kDatabase, "@library.dfm"}, 0, "", ""}}, path);
    // A copy is expected to match its source byte for byte, so a change in how databases are
    // written shows up here.
    EXPECT_EQ(FileBytes(folder_ / "library.dfm"), FileBytes(kDatabase));
    ExpectRuns(kTool, {{{"db", "new", "@library.dfm", "--force"}, 0, "", ""}}, path);
    // A forced "db new" must end with the same 293 bytes as one that makes fresh.dfm below, so no
    // tail of the replaced contents may stay behind. A change in what a new database holds means
    // changing both numbers.
    EXPECT_EQ(FileBytes(folder_ / "library.dfm").size(), 293u);
    // Without --force the command still works when no file of that name exists.
    ExpectRuns(kTool, {{{"db", "new", "@fresh.dfm"}, 0, "", ""}}, path);
    EXPECT_EQ(FileBytes(folder_ / "fresh.dfm").size(), 293u);
}

// Covers two ways of losing output that must end differently: a full device is an error that the
// tool reports, while a reader that went away is not.
TEST_F(CommandLineConventionsTest, VelmoToolReportsOutputThatWasLost) {
    const auto path = [this](const std::string& name) { return Path(name); };
    // Commands that would succeed get status 1 here, since their result never arrived; even --help
    // and --version count. The last two rows write nothing to standard output, so they have no
    // write that could fail.
    const std::vector<Call> full = {
        {{"db", "dump", kDatabase}, 1, "", "velmo-tool: " + kNoSpace},
        {{"db", "check", kDatabase}, 1, "", "velmo-tool: " + kNoSpace},
        {{"midi", "info", kMidiFile}, 1, "", "velmo-tool: " + kNoSpace},
        {{"--help"}, 1, "", "velmo-tool: " + kNoSpace},
        {{"--version"}, 1, "", "velmo-tool: " + kNoSpace},
        // A command that failed keeps its own status and message.
        {{"db", "check", "@missing.dfm"}, 1, "", "velmo-tool: ﾌｧｲﾙ "},
        {{"frob"}, 2, "", "velmo-tool: コマンド 'frob' はありません / unknown command"},
    };
    ExpectRuns(kTool, full, path, {.output = Output::DevFull});

    // A reader that stops reading is no error: quiet, with the command's own status, whether
    // the broken pipe's signal is ignored or not.
    for (const bool ignored : {false, true}) {
        // By default SIGPIPE ends a process that writes to a pipe nobody reads; when the signal is
        // ignored, the write fails with EPIPE instead. The tool must come out the same on both
        // paths.
        const ProgramOptions closed{.output = Output::ClosedPipe,
                                    .ignoreBrokenPipeSignal = ignored};
        // The missing file is still reported with status 1, because only standard output is closed
        // and the message goes to standard error.
        ExpectRuns(kTool,
                   {{{"db", "dump", kDatabase}, 0, "", ""},
                    {{"--help"}, 0, "", ""},
                    {{"db", "check", "@missing.dfm"}, 1, "", "velmo-tool: ﾌｧｲﾙ "}},
                   path, closed);
    }
}

#ifdef VELMO_PATH
// Built only when VELMO_PATH is defined. Every run here lacks a display, so no window can open:
// help, version and wrong usage must be answered without a session, and only a call that would
// open the window ends with noSession. "-style fusion" shows that a well-formed Qt option gets as
// far as that check.
TEST_F(CommandLineConventionsTest, Velmo) {
    const auto path = [this](const std::string& name) { return Path(name); };
    const std::string usage = "Usage: velmo [OPTION]... [FILE]...\n";
    const std::string noSession =
        "velmo: グラフィカルなセッションが必要です / velmo needs a "
        "graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
    const ProgramOptions noDisplay{.unsetVariables = kDisplayVariables};
    ExpectRuns(VELMO_PATH,
               {
                   {{"--help"}, 0, usage, ""},
                   {{"-h"}, 0, usage, ""},
                   {{"--version"}, 0, "velmo " VELMO_VERSION "\n", ""},
                   {{"--frob"}, 2, "", "velmo: unknown option --frob\n" + usage},
                   {{"-platform"}, 2, "", "velmo: option -platform needs a value\n" + usage},
                   {{}, 1, "", noSession},
                   {{"-style", "fusion"}, 1, "", noSession},
               },
               path, noDisplay);
    // The table compares just the start of the text. This compares all of it, so nothing may be
    // printed after the message.
    EXPECT_EQ(RunProgram(VELMO_PATH, {}, noDisplay).err, noSession);
    ExpectRuns(VELMO_PATH, {{{"--version"}, 1, "", "velmo: " + kNoSpace}}, path,
               {.output = Output::DevFull, .unsetVariables = kDisplayVariables});
}
#endif

} // namespace
} // namespace velmo
