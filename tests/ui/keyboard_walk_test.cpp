// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "library/database_lifecycle.h"
#include "library/midi_records.h"
#include "modal_driver.h"
#include "store/data_item.h"
#include "store/vessel.h"
#include "ui/application/application_title.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_widget.h"
#include "ui/window/speed_button.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QTest>
#include <gmock/gmock.h>
#include <string>

namespace velmo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// The whole window driven by key presses alone, through its real boxes and dialogs and the
// real open dialog, as someone without a mouse would.
class KeyboardWalk : public WindowTest {
protected:
    void SetUp() override {
        aki_ = MakeSourceFile("songs/aki.mid");
        haru_ = MakeSourceFile("songs/haru.mid");
        window_ = std::make_unique<MainWindow>(boxes_, device_, DataFolder());
        boxes_.SetParent(window_.get());
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // A key to whatever has the focus, as the keyboard sends it.
    static void Key(QKeyCombination keys, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
        }
    }
    static void Type(const QString& text) { TypeText(QApplication::focusWidget(), text); }
    // Tab until target has the focus.
    void TabTo(QWidget* target) {
        if (QApplication::focusWidget() == nullptr) {
            QTest::keyClick(window_.get(), Qt::Key_Tab);
        }
        for (int press = 0; press < 40 && QApplication::focusWidget() != target; ++press) {
            Key(Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), target);
    }
    // Keys for the next box or dialog, typed once it is open; true when it opened.
    bool InNextModal(QWidget* opener, QKeyCombination keys, const std::function<void()>& typing) {
        bool opened = false;
        WhenModalOpens([&](QWidget* modal) {
            opened = true;
            ActivateModal(modal);
            typing();
        });
        QTest::keyClick(opener, keys.key(), keys.keyboardModifiers());
        // The window manager gives the window back its activation, and with it its focus.
        QApplication::setActiveWindow(window_.get());
        return opened;
    }
    std::vector<std::string> Log() { return device_.TakeLog(); }

    QtPrompter boxes_{nullptr, QString::fromUtf8(kApplicationTitle)};
    QString aki_;
    QString haru_;
};

TEST_F(KeyboardWalk, AKeyboardAloneBuildsWhatTheMouseWould) {
    TabTo(window_->Controls().albumTree);
    // Two files through the open dialog: the name typed into its field.
    for (const QString& file : {aki_, haru_}) {
        ASSERT_TRUE(InNextModal(QApplication::focusWidget(), Qt::CTRL | Qt::Key_O, [&] {
            Type(file);
            Key(Qt::Key_Return);
        }));
    }
    WaitForImport();
    ASSERT_THAT(ListCaptions(), ElementsAre("aki.mid", "haru.mid"));

    // A new album, and the first record put into it by copy and paste.
    ASSERT_TRUE(InNextModal(QApplication::focusWidget(), Qt::CTRL | Qt::Key_N, [] {
        Type(QStringLiteral("夜の歌"));
        Key(Qt::Key_Return);
    }));
    TabTo(window_->Controls().recordList);
    Key(Qt::Key_Home);
    Key(Qt::Key_Space);
    Key(Qt::CTRL | Qt::Key_C);
    Key(Qt::SHIFT | Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), window_->Controls().albumTree);
    Key(Qt::Key_Home);
    Key(Qt::Key_Space);
    Key(Qt::CTRL | Qt::Key_V);
    ASSERT_THAT(TreeLines(), ElementsAre("夜の歌[aki.mid]"));

    // Play the album, chosen again in the rebuilt tree; pause, next, stop.
    Key(Qt::Key_Home);
    Key(Qt::Key_Space);
    Log();
    Key(Qt::Key_Return);
    EXPECT_THAT(Log(), Contains("Play"));
    EXPECT_EQ(Panel(2), "aki.mid");
    TabTo(window_->Controls().albumPauseButton);
    Key(Qt::Key_Space);
    EXPECT_THAT(Log(), Contains("Pause"));
    TabTo(window_->Controls().nextButton);
    Key(Qt::Key_Return);
    Key(Qt::SHIFT | Qt::Key_Backtab, 2);
    ASSERT_EQ(QApplication::focusWidget(), window_->Controls().albumStopButton);
    Log();
    Key(Qt::Key_Space);
    EXPECT_THAT(Log(), Contains("Stop"));

    // Sort by title, descending: Tab to the direction, the arrow to "降順", back to OK.
    TabTo(window_->Controls().sortRecordsButton);
    ASSERT_TRUE(InNextModal(QApplication::focusWidget(), Qt::Key_Return, [] {
        Key(Qt::Key_Tab, 2);
        Key(Qt::Key_Down);
        Key(Qt::SHIFT | Qt::Key_Backtab, 2);
        Key(Qt::Key_Return);
    }));
    EXPECT_THAT(ListCaptions(), ElementsAre("haru.mid", "aki.mid"));

    // Select by title.
    ASSERT_TRUE(InNextModal(QApplication::focusWidget(), Qt::CTRL | Qt::Key_F, [] {
        Key(Qt::Key_Tab, 3);
        Type(QStringLiteral("aki"));
        Key(Qt::SHIFT | Qt::Key_Backtab, 3);
        Key(Qt::Key_Return);
    }));
    EXPECT_THAT(ListCaptions(), ElementsAre("aki.mid"));

    // The smiling face for the record, in its properties.
    TabTo(window_->Controls().recordList);
    Key(Qt::Key_Home);
    Key(Qt::Key_Space);
    ASSERT_TRUE(InNextModal(QApplication::focusWidget(), Qt::Key_F2, [] {
        Key(Qt::Key_Tab, 4);
        Key(Qt::Key_Space);
        Key(Qt::SHIFT | Qt::Key_Backtab, 4);
        Key(Qt::Key_Return);
    }));
    EXPECT_EQ(
        window_->Controls().recordList->model()->index(0, 0).data(Qt::AccessibleDescriptionRole),
        QStringLiteral("評価：良い"));

    // Show all again and delete the other record, answering Yes with Return.
    TabTo(window_->Controls().showAllRecordsButton);
    Key(Qt::Key_Space);
    EXPECT_THAT(ListCaptions(), ElementsAre("haru.mid", "aki.mid"));
    TabTo(window_->Controls().recordList);
    Key(Qt::Key_Home);
    Key(Qt::Key_Space);
    ASSERT_TRUE(
        InNextModal(QApplication::focusWidget(), Qt::Key_Delete, [] { Key(Qt::Key_Return); }));
    EXPECT_THAT(ListCaptions(), ElementsAre("aki.mid"));
    EXPECT_THAT(TreeLines(), ElementsAre("夜の歌[aki.mid]"));
    ASSERT_TRUE(RequestClose());
    window_.reset();

    // What was saved: one record, smiling and shown, and the album holding it.
    Library library;
    DatabaseLifecycle saved(library, DataFolder());
    saved.CreateDatabaseContainer();
    saved.LoadDatabase();
    TCheckStringItem& records = GetSourceVessel(library)->Items();
    ASSERT_EQ(records.Count(), 1);
    auto& record = static_cast<TDataItem&>(*records.Children(0));
    TMidiProp aki;
    ReadMidiData(library, static_cast<std::int32_t>(record.ID()), aki);
    EXPECT_EQ(aki.Title, "aki.mid");
    EXPECT_EQ(aki.File, "aki.mid");
    EXPECT_EQ(aki.Rating, 0);
    EXPECT_TRUE(record.Checked());
    TCheckStringItem& albums = GetUserVessel(library)->Items();
    ASSERT_EQ(albums.Count(), 1);
    EXPECT_EQ(albums.Children(0)->Caption(), "夜の歌");
    ASSERT_EQ(albums.Children(0)->Count(), 1);
}

} // namespace
} // namespace velmo
