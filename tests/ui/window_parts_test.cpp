// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "../non_files.h"
#include "modal_driver.h"
#include "session/library_file_copy.h"
#include "ui/application/design_scale.h"
#include "ui/application/window_application.h"
#include "ui/dialogs/open_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <ostream>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Tests small parts of the window one at a time: the scaling of designed lengths, the application
// set-up, the open dialog and the copying of files into the library. Scaling and filter texts are
// compared as plain values. The dialog tests operate Qt's own file dialog from a callback that is
// registered before Execute, because Execute does not return until the dialog has closed. The copy
// tests work on real files in a temporary folder and check both the result and what is left in the
// target.
struct ScaledLength {
    double dpi;
    int designed;
    int shown;
};

void PrintTo(const ScaledLength& c, std::ostream* out) {
    *out << c.designed << " at " << c.dpi << " dpi";
}

class DesignScales : public ::testing::TestWithParam<ScaledLength> {};

TEST_P(DesignScales, TurnDesignedPixelsIntoScreenPixels) {
    EXPECT_EQ(DesignScale(GetParam().dpi)(GetParam().designed), GetParam().shown);
}

// The expected values are designed * dpi / 120, rounded to the nearest pixel. At 96 dpi 27 gives
// 21.6, shown as 22, and 249 gives 199.2, shown as 199; at 192 dpi 696 gives 1113.6, shown as
// 1114.
INSTANTIATE_TEST_SUITE_P(Screens, DesignScales,
                         ::testing::Values(ScaledLength{120, 27, 27}, ScaledLength{96, 27, 22},
                                           ScaledLength{96, 249, 199}, ScaledLength{144, 27, 32},
                                           ScaledLength{192, 696, 1114}));

// Neighbouring designed rectangles stay flush after scaling.
TEST(DesignScale, KeepsNeighboursFlush) {
    // The numbers are chosen so that scaling position and width separately would fail. At 96 dpi
    // the left edge 16 becomes 13 and the width 27 becomes 22, which ends at 35, but the
    // neighbour's edge 43 becomes 34. The shared edge has to be scaled as one.
    const DesignScale scale(96);
    const QRect left = scale(QRect(16, 5, 27, 27));
    const QRect right = scale(QRect(43, 5, 27, 27));
    // QRect::right() is the last column inside the rectangle, so a flush neighbour starts one
    // further on.
    EXPECT_EQ(left.right() + 1, right.left());
}

// The window system appends an application display name to every caption it shows, which
// would turn "確認" into "確認 — 　Velmo"; the set-up leaves none.
TEST(ApplicationSetUp, LeavesEveryCaptionAsGiven) {
    // The font belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow in this process.
    const QFont font = QApplication::font();
    SetUpApplication();
    // Qt returns the application name when no display name is set, so equal names mean that none
    // was added.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    QApplication::setFont(font);
}

// The list alternates descriptions and patterns, separated by bars. Each pair becomes one Qt
// filter, with the pattern in brackets and its semicolons turned into spaces.
TEST(OpenDialog, FilterListBecomesQtNameFilters) {
    EXPECT_THAT(TOpenDialog::NameFilters(QStringLiteral("MIDI  *.mid|*.mid")),
                ElementsAre(QStringLiteral("MIDI  *.mid (*.mid)")));
    EXPECT_THAT(TOpenDialog::NameFilters(QStringLiteral("MIDI|*.mid;*.midi|All|*")),
                ElementsAre(QStringLiteral("MIDI (*.mid *.midi)"), QStringLiteral("All (*)")));
}

// The real file dialog: the filter shows its description only, several existing files can be
// chosen, and they come back with their full paths.
TEST(OpenDialog, TheRealDialogReturnsTheChosenFiles) {
    QTemporaryDir folder;
    for (const char* name : {"a.mid", "b.mid", "c.txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        // The files can stay empty: the dialog only needs them to exist.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TOpenDialog dialog;
    dialog.Filter = QStringLiteral("MIDI  *.mid|*.mid");
    dialog.DefaultExt = QStringLiteral("mid");
    dialog.AllowMultiSelect = true;

    QStringList shownTypes;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenModalOpens([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fileDialog, nullptr);
        // This is the object name inside Qt's own dialog. A native file dialog would have no such
        // child, so the lookup also shows that Qt's is in use.
        const auto* types = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i) {
            shownTypes.append(types->itemText(i));
        }
        mode = fileDialog->fileMode();
        fileDialog->setDirectory(folder.path());
        // Several names go into the name field in quotes, separated by spaces.
        fileDialog->selectFile(QStringLiteral("\"a.mid\" \"b.mid\""));
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(fileDialog, "accept");
    });
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_THAT(shownTypes, ElementsAre(QStringLiteral("MIDI  *.mid")));
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_THAT(dialog.Files, ElementsAre(folder.filePath(QStringLiteral("a.mid")),
                                          folder.filePath(QStringLiteral("b.mid"))));
}

// A folder chosen in the list with other items, or alone and opened with the Open button, is
// chosen; typed into the name field it is entered.
TEST(OpenDialog, TakesAFolderChosenInTheListAndEntersOneTyped) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("sub"));
    QFile(folder.filePath(QStringLiteral("a.mid"))).open(QIODevice::WriteOnly);
    const QString sub = folder.filePath(QStringLiteral("sub"));
    // The first two cases act through the list and the last through the name field. An empty
    // chosen also means that Execute is expected to return false.
    const struct {
        const char* name;
        QStringList inList; // chosen in the list, then the Open button
        QString typed;      // typed into the name field, then Enter
        QStringList chosen; // empty: the dialog stays open, in the folder typed
    } cases[] = {
        {"folder and file", {"sub", "a.mid"}, {}, {sub, folder.filePath(QStringLiteral("a.mid"))}},
        {"folder alone", {"sub"}, {}, {sub}},
        {"folder typed", {}, QStringLiteral("sub"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOpenDialog dialog;
        dialog.Filter = QStringLiteral("MIDI  *.mid|*.mid");
        dialog.AllowMultiSelect = true;
        QString shownAfter;
        WhenModalOpens([&](QWidget* modal) {
            auto* fileDialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(fileDialog, nullptr);
            // Whether the list or the name field has the focus separates the cases below, and a
            // widget has it only while its window is active.
            fileDialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(fileDialog));
            fileDialog->setDirectory(folder.path());
            // The dialog reads the folder on a thread of its own.
            QAbstractItemView* list = fileDialog->findChild<QListView*>(QStringLiteral("listView"));
            // The dialog has a list view and a detail view and shows one at a time, so the visible
            // one is used.
            if (!list->isVisible()) {
                list = fileDialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            }
            // Two rows are the folder "sub" and the file "a.mid". Selecting before both have been
            // read would miss one without notice.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return list->model()->rowCount(list->rootIndex()) == 2; }, 5000));
            auto* nameField = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            for (int row = 0; row < 2; ++row) {
                const QModelIndex entry = list->model()->index(row, 0, list->rootIndex());
                if (c.inList.contains(entry.data().toString())) {
                    // Select adds to the selection, so the folder and the file both stay chosen.
                    // Rows extends it over the columns of the detail view.
                    list->selectionModel()->select(entry, QItemSelectionModel::Select |
                                                              QItemSelectionModel::Rows);
                }
            }
            if (c.typed.isEmpty()) {
                list->setFocus();
            } else {
                nameField->setFocus();
                nameField->setText(c.typed);
            }
            QMetaObject::invokeMethod(fileDialog, "accept");
            // Read straight after accept, while the dialog still exists: a typed folder must have
            // become the current one by now.
            shownAfter = fileDialog->directory().path();
            // Entering a folder leaves the dialog open, and Execute would not return until it is
            // closed. Rejecting it is also what makes Execute give false in that case.
            if (fileDialog->isVisible()) {
                fileDialog->reject();
            }
        });
        EXPECT_EQ(dialog.Execute(nullptr), !c.chosen.isEmpty());
        if (c.chosen.isEmpty()) {
            EXPECT_EQ(shownAfter, sub);
        } else {
            // The order follows the rows of the view, which is not what this test is about, so it
            // is ignored.
            EXPECT_THAT(dialog.Files, UnorderedElementsAreArray(c.chosen));
        }
    }
}

// Gives each test a temporary folder of its own. The helpers take names relative to it, such as
// "lib/a.mid".
class LibraryCopy : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& name) const {
        return std::filesystem::path(dir_.path().toStdString()) / name;
    }
    // Creates the parent folders as well, so a test can write straight to "src/a.mid".
    void Write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(Path(name).parent_path());
        std::ofstream(Path(name), std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string, so a comparison with "old" also
        // fails if the file has gone.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool Copy(const std::string& from, const std::string& to) const {
        return CopyIntoLibrary(QString::fromStdString(Path(from).string()),
                               QString::fromStdString(Path(to).string()));
    }
    QTemporaryDir dir_;
};

TEST_F(LibraryCopy, CopiesAndReplaces) {
    // Much longer than the old content, so a copy that stopped early or kept the old bytes would
    // show.
    Write("src/a.mid", std::string(200000, 'x'));
    Write("lib/a.mid", "old");
    EXPECT_TRUE(Copy("src/a.mid", "lib/a.mid"));
    EXPECT_EQ(Read("lib/a.mid"), std::string(200000, 'x'));
}

TEST_F(LibraryCopy, AFailedCopyLeavesTheOldFile) {
    Write("lib/a.mid", "old");
    // A source that cannot be read must be noticed before the target is changed, as the old
    // content has to survive.
    EXPECT_FALSE(Copy("src/missing.mid", "lib/a.mid"));
    EXPECT_EQ(Read("lib/a.mid"), "old");
    // Here the source is fine but the target folder is missing. The copy reports failure and does
    // not create the folder.
    EXPECT_FALSE(Copy("lib/a.mid", "no-such-folder/a.mid"));
}

TEST_F(LibraryCopy, OnlyARegularFileIsCopiedAndNothingWaits) {
    Write("lib/a.mid", "old");
    for (const test::NonFile kind : test::kNonFiles) {
        // The names end in ".mid" like real songs, so it is the kind of file that gets them
        // refused and not the extension.
        const std::string name = std::string("src/") + test::NonFileName(kind) + ".mid";
        std::filesystem::create_directories(Path("src"));
        test::MakeNonFile(kind, Path(name));
        EXPECT_FALSE(Copy(name, "lib/a.mid")) << name;
    }
    EXPECT_EQ(Read("lib/a.mid"), "old");
}

// The new copy's own name while it is written fits beside any name, the longest ones included.
TEST_F(LibraryCopy, NamesUpToTheLongestAreCopied) {
    for (std::size_t length = 249; length <= 255; ++length) {
        const std::string name = std::string(length - 4, 'n') + ".mid";
        Write("src/" + name, "MThd");
        std::filesystem::create_directories(Path("lib"));
        EXPECT_TRUE(Copy("src/" + name, "lib/" + name)) << length;
        EXPECT_EQ(Read("lib/" + name), "MThd") << length;
    }
}

// A file read past the size it had when it was opened could grow without end: a procfs file
// has bytes though its size is 0, as a file written to while it is copied has more than it had.
TEST_F(LibraryCopy, NoMoreIsCopiedThanTheFileHeldWhenItWasOpened) {
    std::filesystem::create_directories(Path("lib"));
    std::filesystem::create_symlink("/proc/self/status", Path("status.mid"));
    ASSERT_EQ(std::filesystem::file_size("/proc/self/status"), 0u);
    EXPECT_TRUE(Copy("status.mid", "lib/status.mid"));
    EXPECT_EQ(Read("lib/status.mid"), "");
}

// A copy onto itself would keep the bytes but make a new file: the file itself must stay.
TEST_F(LibraryCopy, TheSameFileByAnotherNameIsLeftAlone) {
    Write("lib/a.mid", "kept");
    std::filesystem::create_directory_symlink(Path("lib"), Path("link"));
    std::filesystem::create_hard_link(Path("lib/a.mid"), Path("lib/hard.mid"));
    const std::pair<dev_t, ino_t> kept = test::FileIdentity(Path("lib/a.mid"));
    for (const char* name : {"lib/a.mid", "link/a.mid", "lib/../lib/a.mid", "lib/hard.mid"}) {
        EXPECT_TRUE(Copy(name, "lib/a.mid")) << name;
        EXPECT_EQ(test::FileIdentity(Path("lib/a.mid")), kept) << name;
    }
    EXPECT_EQ(Read("lib/a.mid"), "kept");
}

} // namespace
} // namespace velmo
