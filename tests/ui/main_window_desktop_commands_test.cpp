// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_driver.h"
#include "ui/application/application_title.h"
#include "ui/desktop/help_file.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <ostream>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DesktopCommands : public WindowTest {
protected:
    // Starting programs is replaced by a recorder, so no test here launches anything through it. A
    // command is kept as program and arguments joined by blanks, trimmed so that a program without
    // arguments has no trailing blank. The result is false for programs listed in failing_,
    // compared by file name without the folder.
    void SetUp() override {
        Start();
        window_->StartProgram = [this](const QString& program, const QStringList& arguments) {
            started_.push_back((program + u' ' + arguments.join(u' ')).trimmed().toStdString());
            return !failing_.contains(QFileInfo(program).fileName());
        };
    }
    // Attempts in the order they were made, including those that failed.
    std::vector<std::string> started_;
    QStringList failing_; // programs that cannot be started
};

// Without an opener that starts, the message names the page, so that it can be opened by hand.
TEST_F(DesktopCommands, HelpOpensThePageWithTheDesktopsOpenerOrSaysThereIsNone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString page = folder.filePath(QStringLiteral("velmo-help.html"));
    // Opening for writing creates an empty file. The page needs to exist, not to have any content.
    QFile(page).open(QIODevice::WriteOnly);
    window_->HelpFile = page;
    window_->Controls().helpButton->click();
    EXPECT_THAT(started_, ElementsAre("xdg-open " + page.toStdString()));
    EXPECT_THAT(prompter_.asked, IsEmpty());

    // The page is still there, so this second click differs from the first only in that the opener
    // does not start.
    failing_.append(QStringLiteral("xdg-open"));
    window_->Controls().helpButton->click();
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].kind, ScriptedPrompter::Kind::Message);
    EXPECT_THAT(prompter_.asked[0].text,
                ::testing::StartsWith("ヘルプを開くプログラムが見つかりません。"));
    EXPECT_THAT(prompter_.asked[0].text, ::testing::EndsWith(page.toStdString()));
}

// Some openers report a missing file themselves, so without the page nothing is started.
TEST_F(DesktopCommands, HelpWithoutThePageStartsNothingAndReportsNothing) {
    // Two ways to have no page are tried: a path to a file that does not exist, and then no path
    // at all.
    window_->HelpFile = QDir(sourceDir_.path()).filePath(QStringLiteral("missing.html"));
    window_->Controls().helpButton->click();
    window_->HelpFile.clear();
    window_->Controls().helpButton->click();
    EXPECT_THAT(started_, IsEmpty());
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

// Where the help page is looked for: beside the executable in a build, under share/help/ja/velmo of
// the installation, under help/ja/velmo in the desktop's data folders; the first found wins.
struct HelpPlace {
    const char* name;
    std::vector<std::string> pages; // relative to a fresh folder
    std::string found;              // relative too; empty: none
};

void PrintTo(const HelpPlace& c, std::ostream* out) {
    *out << c.name;
}

class HelpPlaces : public ::testing::TestWithParam<HelpPlace> {};

// The pages of the case are created first, then the search runs with prefix/bin as the
// executable's folder and data1 before data2 as the data folders.
TEST_P(HelpPlaces, FindTheFirstPageThatExists) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const std::string& page : GetParam().pages) {
        const QString path = root.filePath(QString::fromStdString(page));
        // Creates the folders above the page. In the case ending in velmo-help.html/x this turns
        // velmo-help.html into a folder, which the search must not take for the page.
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly);
    }
    // The executable's folder exists in every case, even where no page was put into it.
    QDir().mkpath(root.filePath(QStringLiteral("prefix/bin")));
    const QString found = FindHelpFile(
        root.filePath(QStringLiteral("prefix/bin")),
        {root.filePath(QStringLiteral("data1")), root.filePath(QStringLiteral("data2"))});
    // An empty name is kept empty, because filePath() would turn it into the path of the root
    // folder, which is not the "nothing found" result.
    const std::string expected =
        GetParam().found.empty()
            ? std::string()
            : root.filePath(QString::fromStdString(GetParam().found)).toStdString();
    EXPECT_EQ(found.toStdString(), expected);
}

// The first two cases put a page in two places at once, so they test the order of the search and
// not merely that a place is looked at.
INSTANTIATE_TEST_SUITE_P(Folders, HelpPlaces,
                         ::testing::Values(HelpPlace{"BesideTheExecutable",
                                                     {"prefix/bin/velmo-help.html",
                                                      "prefix/share/help/ja/velmo/velmo-help.html"},
                                                     "prefix/bin/velmo-help.html"},
                                           HelpPlace{"InstalledWithTheExecutable",
                                                     {"prefix/share/help/ja/velmo/velmo-help.html",
                                                      "data1/help/ja/velmo/velmo-help.html"},
                                                     "prefix/share/help/ja/velmo/velmo-help.html"},
                                           HelpPlace{"InADataFolder",
                                                     {"data2/help/ja/velmo/velmo-help.html"},
                                                     "data2/help/ja/velmo/velmo-help.html"},
                                           HelpPlace{"AFolderOfThatNameIsNoPage",
                                                     {"data1/help/ja/velmo/velmo-help.html/x"},
                                                     ""},
                                           HelpPlace{"Nowhere", {}, ""}),
                         [](const auto& named) { return std::string(named.param.name); });

// The volume button starts the first of the desktops' volume controls that is installed and
// starts; without one it says so.
struct VolumeCase {
    const char* name;
    std::vector<const char*> installed;
    std::vector<const char*> failing;
    std::vector<std::string> started; // program file names with their arguments
    // Whether the message about a missing volume control is expected. It is also shown when
    // programs were found but none of them started.
    bool toldNoneFound;
};

void PrintTo(const VolumeCase& c, std::ostream* out) {
    *out << c.name;
}

class VolumeButton : public DesktopCommands, public ::testing::WithParamInterface<VolumeCase> {
protected:
    // The base SetUp comes first, as it makes the window and the recorder. PATH is then narrowed
    // to one fresh folder, so volume controls installed on the machine running the test cannot be
    // found there. The old value is saved before it is overwritten.
    void SetUp() override {
        DesktopCommands::SetUp();
        ASSERT_TRUE(programs_.isValid());
        previousPath_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(programs_.path()));
    }
    // The environment belongs to the whole process, so PATH is put back for the tests that run
    // later.
    void TearDown() override { qputenv("PATH", previousPath_); }

    QTemporaryDir programs_;
    QByteArray previousPath_;
};

TEST_P(VolumeButton, StartsTheFirstVolumeControlFound) {
    for (const char* program : GetParam().installed) {
        QFile file(QDir(programs_.path()).filePath(QString::fromUtf8(program)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        // The execute permission makes the file count as an installed program in a search of PATH.
        // Its content is never run, because StartProgram only records the command.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const char* program : GetParam().failing) {
        failing_.append(QString::fromUtf8(program));
    }
    window_->Controls().volumeButton->click();

    // A program found in the folder is recorded with its full path, which differs from run to run.
    // The folder is cut off where a command begins with it, so folder + "pavucontrol" is compared
    // as "pavucontrol"; other commands are kept whole.
    std::vector<std::string> started;
    const std::string folder = programs_.path().toStdString() + "/";
    for (const std::string& command : started_) {
        started.push_back(command.rfind(folder, 0) == 0 ? command.substr(folder.size()) : command);
    }
    // The whole list is compared, so a program started after one that already succeeded would fail
    // the test as well.
    EXPECT_EQ(started, GetParam().started);
    if (GetParam().toldNoneFound) {
        ASSERT_EQ(prompter_.asked.size(), 1u);
        EXPECT_EQ(prompter_.asked[0].kind, ScriptedPrompter::Kind::Message);
        EXPECT_THAT(prompter_.asked[0].text,
                    ::testing::StartsWith("音量を調節するプログラムが見つかりません。"));
    } else {
        EXPECT_THAT(prompter_.asked, IsEmpty());
    }
}

// Several cases list the installed programs in another order than the one in which they are
// preferred: with pavucontrol named first, gnome-control-center is still the one started. In
// FirstFailsToStart both commands are recorded, since the failed attempt leads on to the next
// program. NoneStarts records its one attempt and then expects the message.
INSTANTIATE_TEST_SUITE_P(
    Desktops, VolumeButton,
    ::testing::Values(
        VolumeCase{"Gnome",
                   {"pavucontrol", "gnome-control-center"},
                   {},
                   {"gnome-control-center sound"},
                   false},
        VolumeCase{"Plasma",
                   {"systemsettings", "pavucontrol-qt"},
                   {},
                   {"systemsettings kcm_pulseaudio"},
                   false},
        VolumeCase{"Plasma5", {"systemsettings5"}, {}, {"systemsettings5 kcm_pulseaudio"}, false},
        VolumeCase{
            "PulseAudioMixer", {"pavucontrol-qt", "pavucontrol"}, {}, {"pavucontrol"}, false},
        VolumeCase{"QtMixerOnly", {"pavucontrol-qt"}, {}, {"pavucontrol-qt"}, false},
        VolumeCase{"FirstFailsToStart",
                   {"gnome-control-center", "pavucontrol"},
                   {"gnome-control-center"},
                   {"gnome-control-center sound", "pavucontrol"},
                   false},
        VolumeCase{"NoneInstalled", {}, {}, {}, true},
        VolumeCase{"NoneStarts", {"pavucontrol"}, {"pavucontrol"}, {"pavucontrol"}, true}),
    [](const auto& named) { return std::string(named.param.name); });

// The real message box, as the desktop shows it.
TEST_F(DesktopCommands, AboutShowsFiveLinesInThePlainBox) {
    QtPrompter realBoxes(window_.get(), QString::fromUtf8(kApplicationTitle));
    window_.reset();
    // This window is given the prompter with real boxes in place of the scripted one, so the About
    // button opens a true modal dialog.
    window_ = std::make_unique<MainWindow>(realBoxes, device_, DataFolder());

    QString caption;
    QString text;
    int buttons = 0;
    // Set up before the click, because a modal box runs its own event loop and has to be answered
    // from inside it. Caption, text and button count are copied out while the box is open and
    // checked after it has closed.
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        // Pressing the button closes the box and lets the click on the About button return.
        box->buttons().first()->click();
    });
    window_->Controls().aboutButton->click();

    EXPECT_EQ(caption, QString::fromUtf8(kApplicationTitle));
    const QStringList lines = text.split(u'\n');
    // Asserted so that the lines indexed below exist.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Razo Dazudud Odudivod"));
    EXPECT_EQ(lines[1], QStringLiteral("Velmo Ver 2.0"));
    EXPECT_EQ(buttons, 1);
    // The window holds the local prompter, so it must be destroyed before realBoxes goes out of
    // scope. The fixture would otherwise destroy it later.
    window_.reset();
}

} // namespace
} // namespace velmo
