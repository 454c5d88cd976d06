// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scripted_media_device.h"
#include "scripted_prompter.h"
#include "session/library_session.h"
#include "ui/application/qt_notice_poster.h"
#include "ui/dialogs/open_dialog.h"
#include "ui/window/main_window.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmo {

// An open dialog that answers with the files a test chose, or a cancel.
class ScriptedOpenDialog : public TOpenDialog {
public:
    std::optional<QStringList> answer;
    int shown = 0;
    QString shownFilter;
    bool shownMultiSelect = false;

    bool Execute(QWidget*) override {
        ++shown;
        shownFilter = Filter;
        shownMultiSelect = AllowMultiSelect;
        if (!answer) {
            return false;
        }
        Files = *answer;
        return true;
    }
};

// One record or album of a library stored before the window starts.
struct StoredRecord {
    std::string file;
    std::string title;
    std::string artist = "???";
    std::int32_t rating = 1;
    bool marked = true;
};
struct StoredAlbum {
    std::string title;
    std::vector<std::int32_t> entries; // record IDs
    bool expanded = false;
    bool marked = true;
};

// A main window over a data folder of its own, with scripted boxes, open dialog and device.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    std::filesystem::path DataFolder() const;
    std::filesystem::path LibraryFolder() const { return DataFolder() / "MidiFile"; }
    std::filesystem::path DatabaseFile() const { return DataFolder() / "Velmo.Dfm"; }

    // Writes the database an earlier run would have saved; records get IDs 1, 2, ... in order,
    // albums too.
    void StoreLibrary(const std::vector<StoredRecord>& records,
                      const std::vector<StoredAlbum>& albums = {});

    // The library the window shows.
    Library& Content() const { return window_->Session().Content(); }

    // Creates the window, which runs its start-up.
    void Start();
    // Asks the window to close, as the close box does; true when it agreed.
    bool RequestClose();

    // Lets the window add what it was given to add, until the last file's copy is made.
    void WaitForImport();
    // Adds one file through the window's import and waits until its copy is made.
    void AddFile(const QString& path);

    // A file with some bytes in a folder of the test's own, outside the data folder.
    QString MakeSourceFile(const std::string& relativePath, const std::string& content = "MThd");

    // The record list's captions, and the album tree as "album[entry,entry]" lines.
    std::vector<std::string> ListCaptions() const;
    std::vector<std::string> TreeLines() const;
    std::string Panel(int panel) const;
    // The messages of the questions asked so far that were of kind.
    std::vector<std::string> Asked(ScriptedPrompter::Kind kind) const;

    void SelectRecordRow(int row);
    void SelectTreeNode(int albumRow, int entryRow = -1);

    // Shows the window and waits until it is active, so that its keys reach it.
    void ShowActive();
    // A key to the control, given the focus first, as the keyboard sends it.
    static void Press(QWidget* focus, QKeyCombination keys);

    QTemporaryDir dataDir_;
    QTemporaryDir sourceDir_;
    QtNoticePoster poster_;
    scripted::ScriptedMediaDevice device_{poster_};
    ScriptedPrompter prompter_;
    ScriptedOpenDialog* openDialog_ = nullptr;
    std::unique_ptr<MainWindow> window_;
};

} // namespace velmo
