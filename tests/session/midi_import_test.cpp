// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_bytes.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "scripted_prompter.h"
#include "session/import_listener.h"
#include "session/library_session.h"
#include "session/midi_import.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/vessel.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <string>
#include <vector>

// The session's import without a window: what a close in the middle of it keeps.

namespace velmo {
namespace {

using test::FileBytes;
using ::testing::ElementsAre;

// A window that is always ready for records and shows nothing of them.
class UnseenViews : public ImportListener {
public:
    bool MayMakeRecords() override { return true; }
    void RecordAdded() override {}
    void ShowAddedRecords(bool) override {}
    void ImportProgressed() override {}
    void ImportEnded(const ImportEnd&) override {}
    void ReportError(std::exception_ptr) override { ++errors; }
    int errors = 0;
};

class SessionImport : public ::testing::Test {
protected:
    SessionImport() { session_.Open(); }

    std::filesystem::path LibraryFolder() const { return session_.LibraryFolder(); }
    std::filesystem::path DatabaseFile() const { return session_.DataFolder() / "Velmo.Dfm"; }
    QString SourcePath(const std::string& relative) const {
        return sourceDir_.filePath(QString::fromStdString(relative));
    }
    void MakeSourceFile(const std::string& relative, const std::string& content) const {
        const QString path = SourcePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        std::ofstream(path.toStdString(), std::ios::binary) << content;
    }
    // Files k00.mid ... in the folder "many", whose bytes say where they came from.
    void MakeManyFiles(int count) const {
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "k%02d.mid", i);
            MakeSourceFile(std::string("many/") + name, "new");
        }
    }
    static std::vector<std::string> FilesOf(const TVessel& records) {
        std::vector<std::string> files;
        for (int i = 0; i < records.Items().Count(); ++i) {
            // "File" is the first field of the record template.
            files.push_back(
                FirstLine(static_cast<const TDataItem&>(*records.Items().Children(i)), 0));
        }
        return files;
    }
    std::vector<std::string> RecordFiles() { return FilesOf(*GetSourceVessel(session_.Content())); }
    std::vector<std::string> SavedRecordFiles() const {
        TDataModule container(nullptr);
        ReadDatabaseFile(DatabaseFile().string(), container);
        return FilesOf(*static_cast<TVessel*>(container.FindOwnedComponent("SourceVessel")));
    }
    std::vector<std::string> LibraryFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(LibraryFolder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir dataDir_;
    QTemporaryDir sourceDir_;
    ScriptedPrompter prompter_;
    UnseenViews views_;
    LibrarySession session_{dataDir_.path().toStdString(), prompter_, views_};
};

// The window closes while k05.mid's question is open: what came before is saved with its copy,
// k05.mid gets no record, not even in memory, and nothing after it is copied.
TEST_F(SessionImport, ACloseDuringAnImportSavesWhatWasAdded) {
    AddMidiData(session_.Content(), "k05.mid");
    std::ofstream(LibraryFolder() / "k05.mid", std::ios::binary) << "old";
    MakeManyFiles(40);
    prompter_.confirmAnswers = {true};
    bool closed = false;
    prompter_.whileAsking = [&] {
        session_.EndImports({});
        session_.SaveNow();
        closed = true;
    };
    session_.Import({SourcePath("many")}, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(session_.Imports().Busy());

    EXPECT_THAT(SavedRecordFiles(),
                ElementsAre("k05.mid", "k00.mid", "k01.mid", "k02.mid", "k03.mid", "k04.mid"));
    EXPECT_EQ(RecordFiles(), SavedRecordFiles());
    EXPECT_THAT(LibraryFiles(),
                ElementsAre("k00.mid", "k01.mid", "k02.mid", "k03.mid", "k04.mid", "k05.mid"));
    EXPECT_EQ(FileBytes(LibraryFolder() / "k05.mid"), "old");
    EXPECT_EQ(views_.errors, 0);
}

} // namespace
} // namespace velmo
