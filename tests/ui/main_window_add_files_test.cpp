// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "../non_files.h"
#include "../printed_text.h"
#include "library/midi_records.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_model.h"
#include "ui/window/record_list_widget.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <ostream>

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedPrompter::Kind;
using test::FileBytes;

// The file name and the question reach the prompter as one text joined by CRLF. Tests compare it
// whole, so it fits only files called song.mid.
const std::string kReplaceQuestion =
    "song.mid\r\nすでに同名のファイルが存在します。\r\n入れ替えますか？";

// Leaves Start() to each test, since some must store a library or put files in place before the
// window opens.
class AddingFiles : public WindowTest {
protected:
    // Reads one record by its id, so that tests can check fields the captions do not show, such as
    // Artist, Rating and File.
    TMidiProp Record(std::int32_t id) const {
        TMidiProp value;
        ReadMidiData(Content(), id, value);
        return value;
    }
    // A new record is appended at the end of the list, so the last row holds the one just added,
    // also after a replacement. The list must not be empty: with no rows this would ask for row
    // -1.
    std::int32_t LastRecordId() const {
        const RecordListModel& list = window_->RecordEntries();
        return list.EntryData(list.rowCount() - 1);
    }
    // Sends the events a file manager's drop of these URLs brings, then lets the window add them.
    void Drop(QWidget* target, const QList<QUrl>& urls) {
        // Both events keep only a pointer to this object, so it has to outlive the two sendEvent
        // calls.
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint point(5, 5);
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        // sendEvent returns after the handlers have run, so the answer can be read at once. A
        // failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(point), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        ASSERT_TRUE(drop.isAccepted());
        WaitForImport();
    }
};

// One file name to offer, and whether the window should take it. The path is relative to the
// source folder and may name folders of its own.
struct NamedPath {
    const char* path;
    bool added;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of NamedPath;
// otherwise failures would show the raw bytes of the struct.
void PrintTo(const NamedPath& c, std::ostream* out) {
    *out << test::PrintedText(c.path);
}

class FileNames : public AddingFiles, public ::testing::WithParamInterface<NamedPath> {};

// Only the last three letters count, in any letter case; no dot is needed.
TEST_P(FileNames, AreTakenByTheirLastThreeLetters) {
    Start();
    const QString path = MakeSourceFile(GetParam().path);
    AddFile(path);
    // Only the last part of the path is kept: "歌/日本の歌.mid" becomes the caption, the File field and
    // the library copy "日本の歌.mid".
    const std::string fileName = std::filesystem::path(GetParam().path).filename().string();
    if (GetParam().added) {
        EXPECT_THAT(ListCaptions(), ElementsAre(fileName));
        EXPECT_EQ(Record(LastRecordId()).File, fileName);
        EXPECT_TRUE(std::filesystem::is_regular_file(LibraryFolder() / fileName));
        EXPECT_EQ(Panel(6), "     1");
    } else {
        EXPECT_THAT(ListCaptions(), IsEmpty());
        // A file that is turned down must not leave a copy behind either.
        EXPECT_FALSE(std::filesystem::exists(LibraryFolder() / fileName));
    }
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

// "Song.MID" ends in "MID" and "Xmid" in "mid", so both are taken; "song.midi" ends in "idi" and
// "song.kar" in "kar", so neither is.
INSTANTIATE_TEST_SUITE_P(Paths, FileNames,
                         ::testing::Values(NamedPath{"Song.MID", true},
                                           NamedPath{"song.midi", false},
                                           NamedPath{"song.kar", false}, NamedPath{"Xmid", true},
                                           NamedPath{"歌/日本の歌.mid", true}));

TEST_F(AddingFiles, ALongPathIsUsedWhole) {
    Start();
    // Three folders of 100 letters, three slashes and "long.mid" make 311 characters even before
    // the source folder is added, while each single name stays below the 255 bytes common Linux
    // file systems allow.
    const std::string part(100, 'd');
    const QString path = MakeSourceFile(part + "/" + part + "/" + part + "/long.mid");
    ASSERT_GT(path.size(), 300);
    AddFile(path);
    EXPECT_THAT(ListCaptions(), ElementsAre("long.mid"));
    EXPECT_TRUE(std::filesystem::is_regular_file(LibraryFolder() / "long.mid"));
}

TEST_F(AddingFiles, TheDialogAddsTheChosenFilesInTheirOrder) {
    Start();
    // The text file stands in the middle, so the test also shows that a skipped file does not end
    // the import: third.mid must still arrive. The answer has to be set before the click that
    // opens the dialog.
    openDialog_->answer = QStringList{MakeSourceFile("first.mid"), MakeSourceFile("notes.txt"),
                                      MakeSourceFile("third.mid")};
    window_->Controls().addMidiFilesButton->click();
    WaitForImport();
    EXPECT_EQ(openDialog_->shownFilter, QStringLiteral("MIDI  *.mid|*.mid"));
    EXPECT_TRUE(openDialog_->shownMultiSelect);
    EXPECT_EQ(window_->Controls().midiFileDialog->DefaultExt, QStringLiteral("mid"));
    EXPECT_THAT(ListCaptions(), ElementsAre("first.mid", "third.mid"));
    EXPECT_EQ(Panel(7), "/    2");
}

// No answer is set, so the dialog yields no files. The count of showings proves that the click
// reached it, as an empty list alone would not.
TEST_F(AddingFiles, ACancelledDialogAddsNothing) {
    Start();
    window_->Controls().addMidiFilesButton->click();
    EXPECT_EQ(openDialog_->shown, 1);
    EXPECT_THAT(ListCaptions(), IsEmpty());
}

// A library whose song.mid (id 1) stands in both albums and other.mid (id 2) in the first only.
// The file on disk holds "old" and the one to add "new", so the bytes tell which of them survived.
class Replacement : public AddingFiles {
protected:
    void SetUp() override {
        StoreLibrary({{"song.mid", "古い題名", "古い作者", 2}, {"other.mid", "別の曲"}},
                     {{"アルバム一", {1, 2}}, {"アルバム二", {1}}});
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the window starts.
        std::ofstream(LibraryFolder() / "song.mid", std::ios::binary) << "old";
        Start();
        newFile_ = MakeSourceFile("elsewhere/song.mid", "new");
    }
    QString newFile_;
};

TEST_F(Replacement, NoLeavesTheLibraryAndItsFileAsTheyWere) {
    prompter_.confirmAnswers = {false};
    AddFile(newFile_);
    EXPECT_THAT(Asked(Kind::Confirm), ElementsAre(kReplaceQuestion));
    EXPECT_THAT(ListCaptions(), ElementsAre("古い題名", "別の曲"));
    EXPECT_THAT(TreeLines(), ElementsAre("アルバム一[古い題名,別の曲]", "アルバム二[古い題名]"));
    EXPECT_EQ(FileBytes(LibraryFolder() / "song.mid"), "old");
}

// The old record is removed and a new one appended, which turns the list order round. Ids 1 and 2
// were taken, so the new one is 3, and the album entries for id 1 go with the old record. The
// second album stays, though it is now empty.
TEST_F(Replacement, YesKeepsTitleArtistRatingUnderANewIdOutsideEveryAlbum) {
    prompter_.confirmAnswers = {true};
    AddFile(newFile_);
    EXPECT_THAT(ListCaptions(), ElementsAre("別の曲", "古い題名"));
    const TMidiProp replaced = Record(LastRecordId());
    EXPECT_EQ(LastRecordId(), 3);
    EXPECT_EQ(replaced.Title, "古い題名");
    EXPECT_EQ(replaced.Artist, "古い作者");
    EXPECT_EQ(replaced.Rating, 2);
    EXPECT_EQ(replaced.File, "song.mid");
    // Row 1 is the replaced record after the reordering; its picture has to follow the rating 2
    // that was carried over.
    EXPECT_EQ(window_->RecordEntries().index(1).data(RecordListModel::kImageIndexRole).toInt(), 2);
    EXPECT_THAT(TreeLines(), ElementsAre("アルバム一[別の曲]", "アルバム二[]"));
    EXPECT_EQ(FileBytes(LibraryFolder() / "song.mid"), "new");
}

// Names are compared with their letter case, so no question comes up. The new record has no
// earlier title to take over and shows its file name.
TEST_F(Replacement, ANameInOtherLetterCaseIsAnotherRecord) {
    AddFile(MakeSourceFile("SONG.mid"));
    EXPECT_THAT(prompter_.asked, IsEmpty());
    EXPECT_THAT(ListCaptions(), ElementsAre("古い題名", "別の曲", "SONG.mid"));
}

// The web address between the two files is passed over without ending the drop, and "b" before "a"
// shows that nothing is sorted.
TEST_F(AddingFiles, ADropAddsEachLocalFileInTheOrderOfTheDrop) {
    Start();
    Drop(window_->Controls().recordList->viewport(),
         {QUrl::fromLocalFile(MakeSourceFile("b.mid")),
          QUrl(QStringLiteral("https://example.org/x.mid")),
          QUrl::fromLocalFile(MakeSourceFile("a.mid"))});
    EXPECT_THAT(ListCaptions(), ElementsAre("b.mid", "a.mid"));
}

// The first file must already be a record when the second is looked at, or no question would come.
// Yes then removes id 1 and leaves id 2 with the bytes "2".
TEST_F(AddingFiles, ASecondDroppedFileOfTheSameNameAsksAboutTheFirst) {
    Start();
    prompter_.confirmAnswers = {true};
    // Anywhere on the window, the album tree included.
    Drop(window_->Controls().albumTree->viewport(),
         {QUrl::fromLocalFile(MakeSourceFile("one/song.mid", "1")),
          QUrl::fromLocalFile(MakeSourceFile("two/song.mid", "2"))});
    EXPECT_THAT(Asked(Kind::Confirm), ElementsAre(kReplaceQuestion));
    EXPECT_THAT(ListCaptions(), ElementsAre("song.mid"));
    EXPECT_EQ(LastRecordId(), 2);
    EXPECT_EQ(FileBytes(LibraryFolder() / "song.mid"), "2");
}

TEST_F(AddingFiles, TheDialogAndADropBringTheNewEntryIntoView) {
    std::vector<StoredRecord> records;
    for (int i = 1; i <= 500; ++i) {
        const std::string number = std::to_string(i);
        // Appended rather than added up: GCC 12 warns wrongly of overlapping copies otherwise.
        records.push_back(
            {std::string("r").append(number).append(".mid"), std::string("曲").append(number)});
    }
    // Stored once for both passes; each pass opens its own window on these 500 records.
    StoreLibrary(records);
    const struct {
        const char* way;
        std::function<void(const QString&)> add;
    } ways[] = {
        {"dialog",
         [this](const QString& path) {
             openDialog_->answer = QStringList{path};
             window_->Controls().addMidiFilesButton->click();
             WaitForImport();
         }},
        {"drop",
         [this](const QString& path) {
             Drop(window_->Controls().recordList->viewport(), {QUrl::fromLocalFile(path)});
         }},
    };
    for (const auto& way : ways) {
        Start();
        window_->show();
        // The row positions measured below mean something only once the window is shown and laid
        // out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        const QRect shown = window_->Controls().recordList->viewport()->rect();
        const RecordListModel& list = window_->RecordEntries();
        // Without this check the last one could pass with no scrolling at all. visualRect uses
        // viewport coordinates, so a row outside the visible part does not meet the viewport's
        // rectangle.
        ASSERT_FALSE(shown.intersects(
            window_->Controls().recordList->visualRect(list.index(list.rowCount() - 1))))
            << "the list must be longer than the view";
        way.add(MakeSourceFile(std::string(way.way) + ".mid"));
        ASSERT_EQ(list.rowCount(), 501) << way.way;
        // Lets layout and scrolling that are still queued run before the position is measured.
        QCoreApplication::processEvents();
        // Rows count from 0, so row 500 is the 501st entry, the one just added.
        EXPECT_TRUE(shown.intersects(window_->Controls().recordList->visualRect(list.index(500))))
            << way.way;
        // The next pass expects 501 entries again, so this addition must not reach the stored
        // library: the window goes without a RequestClose() before it. The references into its
        // model are dead from here on.
        window_.reset();
    }
}

// The data carries the list's own drag type and no URLs. The handler is called directly, because
// its false is what hands the event on to the view.
TEST_F(AddingFiles, TheWindowsOwnDragsAreLeftToTheViews) {
    Start();
    QMimeData mime;
    mime.setData(TRecordListView::kDragMimeType, "1");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    EXPECT_FALSE(window_->HandleDropFiles(window_->Controls().albumTree->viewport(), &drop));
}

TEST_F(AddingFiles, AFileFromTheLibraryFolderIsNotCopiedOntoItself) {
    Start();
    const auto inLibrary = LibraryFolder() / "kept.mid";
    std::ofstream(inLibrary, std::ios::binary) << "kept";
    // The device and inode numbers have to be taken before the file is added; afterwards the path
    // would lead to whatever file had replaced it.
    const std::pair<dev_t, ino_t> kept = test::FileIdentity(inLibrary);
    AddFile(QString::fromStdString(inLibrary.string()));
    EXPECT_THAT(ListCaptions(), ElementsAre("kept.mid"));
    // A copy would keep the bytes and make a new file in the old one's place.
    EXPECT_EQ(test::FileIdentity(inLibrary), kept);
    EXPECT_EQ(FileBytes(inLibrary), "kept");
    EXPECT_THAT(prompter_.asked, IsEmpty());
}

// A record whose copy failed could never play: it is not kept. (One whose older file of its name
// is there to play stays: see the cancelled import.)
TEST_F(AddingFiles, AFailedCopyKeepsNoRecordWithoutAFileAndTellsTheUser) {
    // The one stored record shows that only the failed addition is taken back: the list and the
    // count end as they began.
    StoreLibrary({{"old.mid", "古い"}});
    Start();
    // A folder of the file's name in the library folder takes no copy.
    std::filesystem::create_directories(LibraryFolder() / "song.mid" / "inside");
    AddFile(MakeSourceFile("song.mid"));
    EXPECT_THAT(ListCaptions(), ElementsAre("古い"));
    EXPECT_EQ(Panel(7), "/    1");
    EXPECT_THAT(Asked(Kind::Message),
                ElementsAre("song.mid\r\nライブラリフォルダにコピーできませんでした。"));
}

// A file named on the command line that is not there: a record for it could play only the
// library folder's copy of that name.
TEST_F(AddingFiles, AMissingFileIsKeptOnlyWhenTheLibraryFolderHoldsItsName) {
    // The file is missing at the path given, but the library folder has one of that name and no
    // record for it. The record is therefore added and the existing file left as it is. No
    // question is asked, since no record bears that name yet.
    StoreLibrary({{"song.mid", "歌"}});
    Start();
    std::ofstream(LibraryFolder() / "kept.mid", std::ios::binary) << "kept";
    AddFile(sourceDir_.filePath(QStringLiteral("kept.mid")));
    EXPECT_THAT(ListCaptions(), ElementsAre("歌", "kept.mid"));
    EXPECT_EQ(FileBytes(LibraryFolder() / "kept.mid"), "kept");
    EXPECT_THAT(Asked(Kind::Confirm), IsEmpty());
}

// Nothing of these is added: no record, no question, no copy, and the window never waits.
struct RefusedCase {
    // Also the name of the test, so it may hold only letters, digits and underscores.
    const char* name;
    std::string fileName;
    std::optional<test::NonFile> nonFile; // what stands there; a regular file when empty
    std::string message; // none for a folder, which is looked into, and this one is empty
    bool absent = false; // nothing of that name at all
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class Refused : public AddingFiles, public ::testing::WithParamInterface<RefusedCase> {};

// The ending ".mid" gets the name past the check of the last three letters, so the refusal comes
// from what stands at the path.
RefusedCase NonFileCase(test::NonFile kind) {
    const std::string fileName = std::string(test::NonFileName(kind)) + ".mid";
    return {test::NonFileName(kind), fileName, kind,
            kind == test::NonFile::Directory ? ""
                                             : fileName + "\r\nMIDI ファイルを読み込めません。"};
}

TEST_P(Refused, LeavesTheLibraryAsItWasAndSaysWhy) {
    const RefusedCase& c = GetParam();
    StoreLibrary({{"song.mid", "歌"}});
    Start();
    const QString path = sourceDir_.filePath(QString::fromStdString(c.fileName));
    // Nothing is created here on purpose: the path has to lead nowhere.
    if (c.absent) {
    } else if (c.nonFile) {
        test::MakeNonFile(*c.nonFile, path.toStdString());
    } else {
        MakeSourceFile(c.fileName);
    }
    AddFile(path);
    EXPECT_THAT(ListCaptions(), ElementsAre("歌"));
    EXPECT_EQ(Panel(6), "     1");
    if (c.message.empty()) {
        EXPECT_THAT(Asked(Kind::Message), IsEmpty());
    } else {
        EXPECT_THAT(Asked(Kind::Message), ElementsAre(c.message));
    }
    EXPECT_THAT(Asked(Kind::Confirm), IsEmpty());
    // The stored record was given no file on disk, so any name found in the library folder would
    // be a copy of the refused one.
    std::vector<std::string> libraryFiles;
    for (const auto& entry : std::filesystem::directory_iterator(LibraryFolder())) {
        libraryFiles.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(libraryFiles, IsEmpty());
}

const std::string kLineBreakMessage = "ファイル名に改行が含まれているため、追加できません。";
// The name as text shows each byte that is no UTF-8 as U+FFFD.
const std::string kNotTextName = "\xEF\xBF\xBD\xEF\xBF\xBD bad.mid";
const std::string kNotTextMessage = "ファイル名が UTF-8 の文字ではないため、追加できません。";

// Each CR or LF in a name is shown as one space, so "a\r\nb.mid" reads "a  b.mid" with two. That
// case is a FIFO as well and still gets the line break message, so the name is judged before the
// kind of file.
INSTANTIATE_TEST_SUITE_P(
    Paths, Refused,
    ::testing::Values(NonFileCase(test::NonFile::Fifo), NonFileCase(test::NonFile::DeviceLink),
                      NonFileCase(test::NonFile::Directory), NonFileCase(test::NonFile::Socket),
                      RefusedCase{"LineFeedInName", "two\nlines.mid", std::nullopt,
                                  "two lines.mid\r\n" + kLineBreakMessage},
                      RefusedCase{"LineBreakInTheNameOfAFifo", "a\r\nb.mid", test::NonFile::Fifo,
                                  "a  b.mid\r\n" + kLineBreakMessage},
                      RefusedCase{"NameNotUtf8", "\xFF\xFE bad.mid", std::nullopt,
                                  kNotTextName + "\r\n" + kNotTextMessage},
                      RefusedCase{"Missing", "missing.mid", std::nullopt,
                                  "missing.mid\r\nMIDI ファイルが見つかりません。", true}),
    [](const auto& test) { return test.param.name; });

} // namespace
} // namespace velmo
