// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_controls.h"
#include "scripted_prompter.h"
#include "ui/dialogs/record_properties_dialog.h"
#include "ui/dialogs/selection_dialog.h"
#include "ui/dialogs/sort_dialog.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/record_list_widget.h"
#include "ui/window/speed_button.h"
#include "ui/window/status_bar.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gmock/gmock.h>
#include <vector>

namespace velmo {
namespace {

using ::testing::ElementsAre;

QAccessibleInterface* Exposed(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The key binding a screen reader reads for a control's first action, the one it names.
QString FirstKeyBinding(QObject* object) {
    QAccessibleActionInterface* actions = Exposed(object)->actionInterface();
    if (actions == nullptr || actions->actionNames().isEmpty()) {
        return {};
    }
    return actions->keyBindingsForAction(actions->actionNames().constFirst()).join(u';');
}

// Two records and one album holding the first.
class AccessibleWindow : public WindowTest {
protected:
    void SetUp() override {
        StoreLibrary({{"haru.mid", "春の海"}, {"kojo.mid", "荒城の月", "", 0}},
                     {{"日本の歌", {1}, true}});
        Start();
    }
};

// The window is a window, its panels tool bars and panes: a bare frame would be taken for a window
// of its own, and a screen reader drops the focus in a window that is not the active one.
TEST_F(AccessibleWindow, RolesScreenReadersFollowTheFocusIn) {
    struct Expected {
        QObject* object;
        QAccessible::Role role;
        const char* name;
    };
    const Expected expected[] = {
        {window_.get(), QAccessible::Window, "\u3000Velmo"},
        {window_->Controls().toolBar, QAccessible::ToolBar, "ツールバー"},
        {window_->Controls().playBar, QAccessible::ToolBar, "再生バー"},
        {window_->Controls().albumSide, QAccessible::Pane, "アルバムリスト"},
        {window_->Controls().recordSide, QAccessible::Pane, "アイコンボックス"},
        {window_->Controls().workArea, QAccessible::Pane, ""},
        {window_->Controls().statusBar, QAccessible::StatusBar, "ステータスバー"},
        {window_->Controls().newAlbumButton, QAccessible::Button, "アルバムの作成"},
        {window_->Controls().nextButton, QAccessible::Button, "次の曲"},
    };
    for (const Expected& e : expected) {
        QAccessibleInterface* exposed = Exposed(e.object);
        ASSERT_NE(exposed, nullptr) << e.name;
        EXPECT_EQ(exposed->role(), e.role) << e.name;
        EXPECT_EQ(exposed->text(QAccessible::Name), QString::fromUtf8(e.name));
    }
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(window_->Controls().toolBar)->parent()->object(),
        window_.get());
}

// Each button's press carries its key as assistive technology reads one
// ("mnemonic;path;accelerator"), and so does each pop-up menu item, with the view's key for it.
TEST_F(AccessibleWindow, KeysAreToldWithThePresses) {
    struct Expected {
        QObject* control;
        const char* binding;
    };
    const Expected expected[] = {
        {window_->Controls().addMidiFilesButton, ";;<Control>o"},
        {window_->Controls().newAlbumButton, ";;<Control>n"},
        {window_->Controls().selectRecordsButton, ";;<Control>f"},
        {window_->Controls().recordPropertiesButton, ";;F2"},
        {window_->Controls().albumDeleteButton, ";;Delete"},
        {window_->Controls().albumPlayButton, ";;<Control>p"},
        {window_->Controls().recordPauseButton, ";;<Control>p"},
        {window_->Controls().recordStopButton, ";;<Control>s"},
        {window_->Controls().previousButton, ";;<Control>comma"},
        {window_->Controls().nextButton, ";;<Control>period"},
        {window_->Controls().volumeButton, ""},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(FirstKeyBinding(e.control), QString::fromUtf8(e.binding)) << e.binding;
    }
    QAccessibleInterface* menu = Exposed(window_->Controls().recordMenu);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        if (item->role() == QAccessible::MenuItem) {
            items.push_back((item->text(QAccessible::Name) + u' ' + FirstKeyBinding(item->object()))
                                .toStdString());
        }
    }
    EXPECT_THAT(items, ElementsAre("再生 ;;Return", "削除 ;;Delete", "プロパティ ;;F2"));
}

// The status bar is read panel by panel, each with what it shows; the blank gap and the blank end
// are left out, and the counts are read without the spaces and slash that line them up.
TEST_F(AccessibleWindow, TheStatusBarIsReadPanelByPanel) {
    window_->Controls().statusBar->SetPanelText(0, QStringLiteral("01:02"));
    QAccessibleInterface* bar = Exposed(window_->Controls().statusBar);
    std::vector<std::string> names;
    for (int i = 0; i < bar->childCount(); ++i) {
        EXPECT_EQ(bar->indexOfChild(bar->child(i)), i);
        names.push_back(bar->child(i)->text(QAccessible::Name).toStdString());
    }
    EXPECT_THAT(names,
                ElementsAre("経過時間 01:02", "長さ", "曲名", "表示中のアルバム 1",
                            "アルバムの総数 1", "表示中のMIDIファイル 2", "MIDIファイルの総数 2"));
}

// A view that has the focus has an entry to name and to start the arrows from, also after a
// rebuild, which leaves none: the first one, made current without being selected.
TEST_F(AccessibleWindow, AFocusedViewKeepsACurrentEntryThroughARebuild) {
    ShowActive();
    window_->Controls().recordList->setFocus(Qt::TabFocusReason);
    window_->ShowAllRecords();
    EXPECT_EQ(window_->Controls().recordList->currentIndex().row(), 0);
    EXPECT_FALSE(window_->Controls().recordList->SelectedData().has_value());
    window_->Controls().albumTree->setFocus(Qt::TabFocusReason);
    window_->ShowAllAlbums();
    EXPECT_EQ(window_->Controls().albumTree->currentIndex(), window_->AlbumNodes().index(0, 0));
    EXPECT_FALSE(window_->Controls().albumTree->Selected().isValid());
}

// The faces of the properties dialog are one radio group whose chosen face is checked.
TEST(AccessibleDialog, FacesAreARadioGroup) {
    RecordPropertiesDialog dialog;
    dialog.ShowRecord({7, "春の海", "宮城道雄", "haru.mid", 2});
    QAccessibleInterface* group = Exposed(dialog.ratingGroup);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("評価"));
    const auto checked = [&dialog] {
        std::vector<bool> faces;
        for (TSpeedButton* face :
             {dialog.ratingButton0, dialog.ratingButton1, dialog.ratingButton2}) {
            EXPECT_EQ(Exposed(face)->role(), QAccessible::RadioButton);
            faces.push_back(Exposed(face)->state().checked);
        }
        return faces;
    };
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    dialog.ratingButton0->click();
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
}

// Where a widget or a view's entry is, in Qt's scaled pixels, told in the screen's own: the corner
// kept from the screen's top-left corner, the rest scaled by the screen's ratio.
QRect InScreenPixels(const QRect& scaled, const QWidget& on) {
    const qreal ratio = on.screen()->devicePixelRatio();
    const QPoint origin = on.screen()->geometry().topLeft();
    return {origin + (scaled.topLeft() - origin) * ratio, scaled.size() * ratio};
}

QRect ScaledPlace(const QWidget& widget) {
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// Assistive technology places a magnifier's view or a highlight in the screen's own pixels,
// whatever the scale factor; a second run of this test has the factor 2. Qt's own controls (the
// views and their entries, the dialogs' buttons, fields and radio buttons) are told so too, and an
// entry is found again at its place.
TEST_F(AccessibleWindow, PlacesAreInTheScreensPixels) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    SortDialog sort(window_.get());
    ScriptedPrompter messages;
    SelectionDialog selection(messages, window_.get());
    sort.show();
    selection.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sort));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selection));
    const WindowControls& controls = window_->Controls();
    // A check box or radio button is told as its mark and caption, which may end before it does.
    struct Told {
        const QWidget* control;
        bool wholeWidth;
    };
    const Told controlsTold[] = {
        {controls.toolBar, true},        {controls.statusBar, true},
        {controls.nextButton, true},     {controls.recordList, true},
        {controls.albumTree, true},      {sort.okButton, true},
        {sort.titleKeyButton, false},    {selection.artistEdit, true},
        {selection.selectButton, true},  {selection.ratingGroup, true},
        {selection.ratingToggle0, true},
    };
    for (const Told& told : controlsTold) {
        const QRect expected = InScreenPixels(ScaledPlace(*told.control), *told.control);
        const QRect exposed = Exposed(const_cast<QWidget*>(told.control))->rect();
        const std::string name = told.control->metaObject()->className();
        EXPECT_EQ(exposed.topLeft(), expected.topLeft()) << name;
        EXPECT_EQ(exposed.height(), expected.height()) << name;
        if (told.wholeWidth) {
            EXPECT_EQ(exposed.width(), expected.width()) << name;
        } else {
            EXPECT_TRUE(expected.contains(exposed)) << name;
            EXPECT_GT(exposed.width(), expected.width() / 2) << name;
        }
    }
    // Qt makes a tree's entry anew each time it is asked for: the same entry has the same name.
    const QAbstractItemView* const views[] = {controls.recordList, controls.albumTree};
    for (const QAbstractItemView* view : views) {
        const std::string viewName = view->metaObject()->className();
        ASSERT_GT(view->model()->rowCount(), 0) << viewName;
        QAccessibleInterface* exposedView = Exposed(const_cast<QAbstractItemView*>(view));
        QAccessibleInterface* entry = exposedView->tableInterface()->cellAt(0, 0);
        ASSERT_NE(entry, nullptr) << viewName;
        const QString entryName = entry->text(QAccessible::Name);
        EXPECT_FALSE(entryName.isEmpty()) << viewName;
        const QRect place = view->visualRect(view->model()->index(0, 0));
        const QRect told = InScreenPixels(
            QRect(view->viewport()->mapToGlobal(place.topLeft()), place.size()), *view);
        EXPECT_EQ(entry->rect(), told) << viewName;
        QAccessibleInterface* found = exposedView->childAt(told.center().x(), told.center().y());
        ASSERT_NE(found, nullptr) << viewName;
        EXPECT_EQ(found->text(QAccessible::Name), entryName) << viewName;
        EXPECT_EQ(found->rect(), told) << viewName;
        const int index = exposedView->indexOfChild(entry);
        ASSERT_GE(index, 0) << viewName;
        EXPECT_EQ(exposedView->child(index)->text(QAccessible::Name), entryName) << viewName;
    }
}

} // namespace
} // namespace velmo
