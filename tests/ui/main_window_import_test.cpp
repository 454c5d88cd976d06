// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "library/midi_records.h"
#include "playback/playback_controller.h"
#include "session/library_session.h"
#include "session/midi_import.h"
#include "store/data_item.h"
#include "store/vessel.h"
#include "ui/window/record_list_widget.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <ostream>

// Bringing in many files at once: folders, batches answered at once, progress, cancel, close.

namespace velmo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using Kind = ScriptedPrompter::Kind;
using test::FileBytes;

// A record as the library holds it, in library order.
struct Held {
    // Identifies the record in the store and is the key its value is read by. It takes part in the
    // comparison, so two imports must also number their records alike to count as equal.
    std::int32_t id;
    TMidiProp value;
    // Lets whole record lists be compared in one matcher, field by field.
    friend bool operator==(const Held&, const Held&) = default;
};

// GoogleTest finds this through the namespace of Held, so the two must stay together. Without it a
// failed comparison would print raw bytes.
void PrintTo(const Held& held, std::ostream* out) {
    *out << held.id << ' ' << held.value.File << ' ' << held.value.Title << ' ' << held.value.Artist
         << ' ' << held.value.Rating;
}

// Fixture for imports into a real library folder. It does not start the window itself: a test
// stores the library and makes its source files first, then calls Start.
class Importing : public WindowTest {
protected:
    // Walks the source vessel's children in their stored order and reads each value back by ID.
    // The content is read afresh on each call, so call it only when the import has finished.
    std::vector<Held> Records() const {
        std::vector<Held> records;
        const TCheckStringItem& root = GetSourceVessel(Content())->Items();
        for (int i = 0; i < root.Count(); ++i) {
            // The cast is unchecked and relies on the source vessel's root holding nothing but
            // data items.
            const auto id =
                static_cast<std::int32_t>(static_cast<const TDataItem*>(root.Children(i))->ID());
            // Declared inside the loop so that nothing from the previous record can carry over
            // into this one.
            TMidiProp value;
            ReadMidiData(Content(), id, value);
            records.push_back(Held{id, value});
        }
        return records;
    }
    std::vector<std::string> RecordFiles() const {
        std::vector<std::string> files;
        for (const Held& held : Records()) {
            files.push_back(held.value.File);
        }
        return files;
    }
    // The names on disk, as opposed to RecordFiles, which tells what the records claim. Cancelling
    // checks both, because a record and its file are added in separate steps.
    std::vector<std::string> LibraryFiles() const { return test::SortedNames(LibraryFolder()); }
    QString SourcePath(const std::string& relative) const {
        return sourceDir_.filePath(QString::fromStdString(relative));
    }
    // The events of a file manager's drop.
    void SendDrop(const QMimeData& mime) {
        // Item views take drag and drop events on their viewport, not on the widget around it.
        QWidget* target = window_->Controls().recordList->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        // The events are sent by hand, so nothing but this check stands for the rule that a drop
        // follows only an accepted enter. A failed ASSERT leaves this helper, not the test that
        // called it.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        ASSERT_TRUE(drop.isAccepted());
    }
    // Writes the library afresh, with an empty library folder.
    void StoreFreshLibrary(const std::vector<StoredRecord>& records,
                           const std::vector<StoredAlbum>& albums = {}) {
        // Call this only while no window is open on the library. Removing a database or folder
        // that does not exist is no error, so it also serves before the first library is stored.
        std::filesystem::remove(DatabaseFile());
        std::filesystem::remove_all(LibraryFolder());
        StoreLibrary(records, albums);
    }
    // Turns the paths into file URLs, as a file manager gives them, and returns only after the
    // import has ended. The order of the paths is the order in which they are given to the window.
    void Drop(const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        mime.setUrls(urls);
        SendDrop(mime);
        WaitForImport();
    }
    // Files k00.mid ... in the folder "many", whose bytes say where they came from.
    void MakeManyFiles(int count) {
        for (int i = 0; i < count; ++i) {
            char name[16];
            // Two digits keep the order of the names equal to the order of the numbers, which
            // holds for up to 100 files: a count of 40 gives k00.mid to k39.mid.
            std::snprintf(name, sizeof name, "k%02d.mid", i);
            MakeSourceFile(std::string("many/") + name, "new");
        }
    }
};

// A folder among the dropped paths brings every file below it, in the order of their paths, and
// the library ends as if the same files had been added one after the other.
TEST_F(Importing, AFolderGivesTheRecordsOfAddingItsFilesOneAtATime) {
    // This record gets number 1, which the album below refers to. Its title and artist differ from
    // anything in the source files, so a replacement that kept or lost them would show in the
    // comparison at the end.
    const std::vector<StoredRecord> stored = {{"b.mid", "古い題名", "古い作者", 0}};
    StoreLibrary(stored, {{"アルバム", {1}}});
    MakeSourceFile("col/x/2.mid", "x2");
    MakeSourceFile("col/x/1.mid", "x1");
    MakeSourceFile("col/b.mid", "b");
    MakeSourceFile("col/notes.txt");
    MakeSourceFile("col/y/b.mid", "yb");
    MakeSourceFile("solo.mid");
    Start();
    // The library's b.mid and the batch's second b.mid: one answer for both.
    prompter_.batchAnswers = {BatchAnswer::YesToAll};
    // The files arrive as solo.mid, col/b.mid, col/x/1.mid, col/x/2.mid, col/y/b.mid. A replaced
    // record moves to the end: after the first b.mid the library is solo, b, after the next two
    // solo, b, 1, 2, and after the second b.mid solo, 1, 2, b. The text file leaves no trace.
    Drop({SourcePath("solo.mid"), SourcePath("col")});
    EXPECT_THAT(prompter_.Kinds(), ElementsAre(Kind::ConfirmForBatch));
    EXPECT_THAT(Asked(Kind::ConfirmForBatch),
                ElementsAre("b.mid\r\nすでに同名のファイルが存在します。\r\n入れ替えますか？"));
    EXPECT_THAT(RecordFiles(), ElementsAre("solo.mid", "1.mid", "2.mid", "b.mid"));
    // Both files named b.mid were copied in turn, so the bytes of the later one, from col/y,
    // remain.
    EXPECT_EQ(FileBytes(LibraryFolder() / "b.mid"), "yb");
    // Everything to compare is copied now, because the window and its library are replaced below.
    const std::vector<Held> imported = Records();
    const std::vector<std::string> captions = ListCaptions();
    const std::vector<std::string> tree = TreeLines();
    const std::string counts = Panel(6) + Panel(7);

    // The window must be gone before its database and folder are deleted.
    window_.reset();
    StoreFreshLibrary(stored, {{"アルバム", {1}}});
    Start();
    // Added singly, each clash asks its own question: once for the library's b.mid and once for
    // the b.mid that has just replaced it.
    prompter_.confirmAnswers = {true, true};
    for (const char* path :
         {"solo.mid", "col/b.mid", "col/x/1.mid", "col/x/2.mid", "col/y/b.mid"}) {
        AddFile(SourcePath(path));
    }
    // Compares the record numbers along with the values, so a batch may not number its records
    // differently from single additions.
    EXPECT_THAT(Records(), ElementsAreArray(imported));
    EXPECT_EQ(ListCaptions(), captions);
    EXPECT_EQ(TreeLines(), tree);
    EXPECT_EQ(Panel(6) + Panel(7), counts);
}

// A name whose bytes are no UTF-8 cannot be a record's text: it is refused by name, and the
// rest of the folder comes in.
TEST_F(Importing, ANameThatIsNoTextIsRefusedAndTheRestComesIn) {
    // The bytes FF and FE occur in no UTF-8 text. The blank after them also ends the escape; a
    // letter b directly behind it would be read as another hex digit.
    MakeSourceFile("col/\xFF\xFE bad.mid");
    MakeSourceFile("col/good.mid");
    Start();
    Drop({SourcePath("col")});
    EXPECT_THAT(RecordFiles(), ElementsAre("good.mid"));
    // Each of the two bad bytes is shown as one replacement character, U+FFFD, written here as EF
    // BF BD.
    EXPECT_THAT(Asked(Kind::Message),
                ElementsAre("\xEF\xBF\xBD\xEF\xBF\xBD bad.mid\r\n"
                            "ファイル名が UTF-8 の文字ではないため、追加できません。"));
    // The readable form is for the message only and must not become the name of a copied file.
    EXPECT_FALSE(std::filesystem::exists(LibraryFolder() / "\xEF\xBF\xBD\xEF\xBF\xBD bad.mid"));
}

TEST_F(Importing, EveryWayOfGivingFilesTakesFolders) {
    MakeSourceFile("col/a.mid");
    MakeSourceFile("col/sub/b.mid");
    // Each way is a function taking the folder, so one loop body can check that all three end in
    // the same library.
    const struct {
        const char* way;
        std::function<void(const QString&)> give;
    } ways[] = {
        {"dialog",
         [this](const QString& folder) {
             // The dialog's answer has to be in place before the click that asks for it.
             openDialog_->answer = QStringList{folder};
             window_->Controls().addMidiFilesButton->click();
         }},
        {"drop", [this](const QString& folder) { Drop({folder}); }},
        {"outside request", [this](const QString& folder) { window_->OpenFiles({folder}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Each pass begins with an empty library; otherwise the second way would meet the files of
        // the first and ask about replacing them.
        StoreFreshLibrary({});
        Start();
        way.give(SourcePath("col"));
        // Drop has already waited by itself, but the dialog and the outside request have not.
        WaitForImport();
        EXPECT_THAT(ListCaptions(), ElementsAre("a.mid", "b.mid"));
        EXPECT_THAT(LibraryFiles(), ElementsAre("a.mid", "b.mid"));
        // Closes the window so that the next pass may delete its library.
        window_.reset();
    }
}

struct BatchCase {
    const char* name;
    // Used up in order, one for each question. Their number is also the number of questions the
    // test expects, so an answer listed here but not needed makes the case fail.
    std::vector<BatchAnswer> answers;
    std::vector<std::string> recordFiles; // in library order afterwards
    std::vector<std::string> bytes;       // of a.mid, b.mid, c.mid in the library folder
};

void PrintTo(const BatchCase& c, std::ostream* out) {
    *out << c.name;
}

class BatchAnswers : public Importing, public ::testing::WithParamInterface<BatchCase> {};

// Three of the four dropped files clash with the library and d.mid does not. The bytes \"old\" and
// \"new\" tell afterwards which copies were made.
TEST_P(BatchAnswers, StandForTheRestOfTheBatch) {
    StoreLibrary({{"a.mid", "a"}, {"b.mid", "b"}, {"c.mid", "c"}});
    for (const char* name : {"a.mid", "b.mid", "c.mid"}) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the window starts.
        std::ofstream(LibraryFolder() / name, std::ios::binary) << "old";
        MakeSourceFile(std::string("col/") + name, "new");
    }
    MakeSourceFile("col/d.mid", "new");
    Start();
    prompter_.batchAnswers = {GetParam().answers.begin(), GetParam().answers.end()};
    Drop({SourcePath("col")});
    EXPECT_THAT(prompter_.asked, SizeIs(GetParam().answers.size()));
    // Within this batch the question must be the one that offers an answer for the rest, not the
    // plain one.
    EXPECT_THAT(Asked(Kind::Confirm), IsEmpty());
    EXPECT_THAT(RecordFiles(), ElementsAreArray(GetParam().recordFiles));
    EXPECT_EQ((std::vector<std::string>{FileBytes(LibraryFolder() / "a.mid"),
                                        FileBytes(LibraryFolder() / "b.mid"),
                                        FileBytes(LibraryFolder() / "c.mid")}),
              GetParam().bytes);
    // A refusal for all covers only clashing names, so d.mid comes in even after NoToAll.
    EXPECT_EQ(FileBytes(LibraryFolder() / "d.mid"), "new");
}

// The record orders follow from a replaced record moving to the end. In OneThenNone, Yes turns a,
// b, c into b, c, a; NoToAll then leaves b and c alone, and d is appended. In ReplaceAll each of
// the three moves in turn, which restores a, b, c.
INSTANTIATE_TEST_SUITE_P(Answers, BatchAnswers,
                         ::testing::Values(BatchCase{"ReplaceAll",
                                                     {BatchAnswer::YesToAll},
                                                     {"a.mid", "b.mid", "c.mid", "d.mid"},
                                                     {"new", "new", "new"}},
                                           BatchCase{"ReplaceNone",
                                                     {BatchAnswer::NoToAll},
                                                     {"a.mid", "b.mid", "c.mid", "d.mid"},
                                                     {"old", "old", "old"}},
                                           BatchCase{"OneThenNone",
                                                     {BatchAnswer::Yes, BatchAnswer::NoToAll},
                                                     {"b.mid", "c.mid", "a.mid", "d.mid"},
                                                     {"new", "old", "old"}},
                                           BatchCase{
                                               "EachAskedAlone",
                                               {BatchAnswer::No, BatchAnswer::Yes, BatchAnswer::No},
                                               {"a.mid", "c.mid", "b.mid", "d.mid"},
                                               {"old", "new", "old"}}),
                         [](const auto& test) { return test.param.name; });

// The way the user stops an import once its progress box is up.
struct CancelWay {
    const char* name;
    // Takes the box as an argument because it exists only while the import runs.
    std::function<void(QDialog&)> cancel;
};

void PrintTo(const CancelWay& c, std::ostream* out) {
    *out << c.name;
}

class Cancelling : public Importing, public ::testing::WithParamInterface<CancelWay> {};

// Cancelled while k05.mid is being added: the files before it and k05.mid itself are in, each
// with its record, and nothing after it. The copy of k05.mid comes after the cancel, so it is
// not made: the library's older k05.mid serves its record.
TEST_P(Cancelling, StopsAfterTheCurrentFile) {
    // The only clash is at the sixth file, so exactly k00.mid to k04.mid are in when the question
    // comes up.
    StoreLibrary({{"k05.mid", "五"}});
    std::ofstream(LibraryFolder() / "k05.mid", std::ios::binary) << "old";
    MakeManyFiles(40);
    Start();
    window_->show();
    prompter_.confirmAnswers = {true};
    QString label;
    QString buttonText;
    // The question holds the import at a known file, so where it is cancelled does not depend on
    // the machine's speed. The locals are captured by reference, which is sound because Drop
    // returns only after the import.
    prompter_.whileAsking = [&] {
        // Long enough for the progress box to come up.
        QTest::qWait(700);
        QDialog* box = window_->ImportProgress();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        // The texts are copied before the cancel, since the box no longer exists when they are
        // checked.
        label = box->findChild<QLabel*>()->text();
        buttonText = box->findChild<QPushButton*>()->text();
        GetParam().cancel(*box);
    };
    Drop({SourcePath("many")});
    EXPECT_THAT(label.toStdString(), HasSubstr("/ 40"));
    EXPECT_EQ(buttonText, QStringLiteral("キャンセル"));
    EXPECT_THAT(RecordFiles(),
                ElementsAre("k00.mid", "k01.mid", "k02.mid", "k03.mid", "k04.mid", "k05.mid"));
    EXPECT_THAT(LibraryFiles(),
                ElementsAre("k00.mid", "k01.mid", "k02.mid", "k03.mid", "k04.mid", "k05.mid"));
    EXPECT_EQ(FileBytes(LibraryFolder() / "k05.mid"), "old");
    EXPECT_EQ(window_->ImportProgress(), nullptr);
}

// Each way goes through the dialog itself: its button, its handling of Escape and its close event.
// All three must end the import alike.
INSTANTIATE_TEST_SUITE_P(
    Ways, Cancelling,
    ::testing::Values(
        CancelWay{"Button", [](QDialog& box) { box.findChild<QPushButton*>()->click(); }},
        CancelWay{"Escape", [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        CancelWay{"CloseBox", [](QDialog& box) { box.close(); }}),
    [](const auto& test) { return test.param.name; });

// Files given while an import runs wait their turn and are added after it.
TEST_F(Importing, FilesGivenDuringAnImportFollowIt) {
    MakeManyFiles(30);
    MakeSourceFile("late.mid");
    Start();
    window_->OpenFiles({SourcePath("many")});
    // Without this wait the second request could come before the first import had begun, and the
    // test would not show that it is queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Session().Imports().Busy(); }, 5000));
    window_->OpenFiles({SourcePath("late.mid")});
    WaitForImport();
    // An ASSERT, because back() below must not be called on an empty list.
    ASSERT_THAT(RecordFiles(), SizeIs(31));
    EXPECT_EQ(RecordFiles().back(), "late.mid");
    // The library started empty and records are numbered from 1 as they are added, so the last of
    // 30 + 1 files is record 31.
    EXPECT_EQ(window_->Playback().CurrentRecord(), 31);
}

} // namespace
} // namespace velmo
