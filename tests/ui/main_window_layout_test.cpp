// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "ui/application/application_title.h"
#include "ui/pictures/pictures.h"
#include "ui/window/album_tree_model.h"
#include "ui/window/album_tree_widget.h"
#include "ui/window/speed_button.h"
#include "ui/window/status_bar.h"
#include "window_fixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <ostream>

namespace velmo {
namespace {

using ::testing::ElementsAre;

// Fixture for geometry and pictures, with a window that is already shown. A test that needs its
// own library cannot use it, because the window has been started before the test body runs.
class Layout : public WindowTest {
protected:
    void SetUp() override {
        Start();
        window_->show();
        // Sizes are read only after the window is exposed, since showing it is what makes the
        // layouts settle.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Turns a rectangle in design units into the pixels of this window, so the expected numbers
    // can be written as designed whatever the scale is.
    QRect Designed(int left, int top, int width, int height) const {
        return window_->Scale()(QRect(left, top, width, height));
    }
};

TEST_F(Layout, WindowCaptionFontAndRegions) {
    EXPECT_EQ(window_->windowTitle(), QString::fromUtf8(kApplicationTitle));
    // The caption starts with an ideographic space, U+3000, which trimming the title would lose.
    EXPECT_TRUE(window_->windowTitle().startsWith(QChar(0x3000)));
    // "ＭＳ Ｐゴシック" is not on Linux; the set-up installs IPA P Gothic.
    EXPECT_EQ(QFontInfo(window_->font()).family(), QStringLiteral("IPAPGothic"));
    // The font is sized in pixels, not points, so that it grows by the same scale as the regions
    // it has to fit.
    EXPECT_EQ(window_->font().pixelSize(), window_->Scale()(18));

    const DesignScale& scale = window_->Scale();
    EXPECT_EQ(window_->Controls().toolBar->height(), scale(36));
    EXPECT_EQ(window_->Controls().playBar->height(), scale(69));
    EXPECT_EQ(window_->Controls().albumSide->width(), scale(249));
    EXPECT_EQ(window_->Controls().sideSplitter->handleWidth(), scale(3));
    EXPECT_EQ(window_->Controls().playBarSplitter->handleWidth(), scale(3));
    EXPECT_EQ(window_->Controls().albumCaption->text(), QStringLiteral(" アルバムリスト"));
    EXPECT_EQ(window_->Controls().albumCaption->height(), scale(16));
    EXPECT_EQ(window_->Controls().recordCaption->text(), QStringLiteral(" アイコンボックス"));
    EXPECT_EQ(window_->Controls().recordCaption->height(), scale(18));
    EXPECT_EQ(window_->Controls().albumTree->indentation(), scale(19));
    // The timer ticks once a second and is already running although nothing plays.
    EXPECT_EQ(window_->Controls().elapsedTimer->interval(), 1000);
    EXPECT_TRUE(window_->Controls().elapsedTimer->isActive());
}

// One row for each button. The position is in design units and counts from the corner of the bar
// that holds the button, not from the window's.
struct ButtonPlace {
    const char* name;
    // A pointer to member, so the table can name a button before any window exists; the test
    // applies it to the window's controls.
    TSpeedButton* WindowControls::*button;
    int left;
    int top;
    // Empty for a button that shows no hint, which the test then checks as an empty hint.
    const char* hint;
    bool onToolBar;
};

void PrintTo(const ButtonPlace& c, std::ostream* out) {
    *out << c.name;
}

class ButtonPlaces : public Layout, public ::testing::WithParamInterface<ButtonPlace> {};

TEST_P(ButtonPlaces, SitWhereDesignedWithTheirHint) {
    const ButtonPlace& place = GetParam();
    TSpeedButton* button = window_->Controls().*place.button;
    // Each button is 27 by 27 design units, so the table need not list a size.
    EXPECT_EQ(button->geometry(), Designed(place.left, place.top, 27, 27));
    EXPECT_EQ(button->Hint(), QString::fromUtf8(place.hint));
    EXPECT_EQ(button->parentWidget(),
              place.onToolBar ? window_->Controls().toolBar : window_->Controls().playBar);
    EXPECT_FALSE(button->Glyph().isNull());
}

// Buttons within a group stand 26 units apart and so share a pixel column: expandAllButton covers
// 136 to 162 and collapseAllButton starts at 162. Changing a position here means keeping that
// overlap at one.
INSTANTIATE_TEST_SUITE_P(
    EveryButton, ButtonPlaces,
    ::testing::Values(
        ButtonPlace{"newAlbumButton", &WindowControls::newAlbumButton, 8, 5, "アルバムの作成",
                    true},
        ButtonPlace{"showAllAlbumsButton", &WindowControls::showAllAlbumsButton, 40, 5,
                    "すべてを表示", true},
        ButtonPlace{"albumPropertiesButton", &WindowControls::albumPropertiesButton, 72, 5,
                    "プロパティ", true},
        ButtonPlace{"albumDeleteButton", &WindowControls::albumDeleteButton, 104, 5, "削除", true},
        ButtonPlace{"expandAllButton", &WindowControls::expandAllButton, 136, 5, "すべてを開く",
                    true},
        ButtonPlace{"collapseAllButton", &WindowControls::collapseAllButton, 162, 5,
                    "すべてを閉じる", true},
        ButtonPlace{"addMidiFilesButton", &WindowControls::addMidiFilesButton, 264, 5,
                    "MIDIファイルの追加", true},
        ButtonPlace{"selectRecordsButton", &WindowControls::selectRecordsButton, 296, 5, "検索",
                    true},
        ButtonPlace{"showAllRecordsButton", &WindowControls::showAllRecordsButton, 322, 5,
                    "すべてを表示", true},
        ButtonPlace{"recordPropertiesButton", &WindowControls::recordPropertiesButton, 354, 5,
                    "プロパティ", true},
        ButtonPlace{"recordDeleteButton", &WindowControls::recordDeleteButton, 384, 5, "削除",
                    true},
        ButtonPlace{"albumsHoldingRecordButton", &WindowControls::albumsHoldingRecordButton, 416, 5,
                    "アルバム検索", true},
        ButtonPlace{"sortRecordsButton", &WindowControls::sortRecordsButton, 448, 5, "並べ替え",
                    true},
        ButtonPlace{"albumPlayButton", &WindowControls::albumPlayButton, 16, 5, "再生", false},
        ButtonPlace{"albumPauseButton", &WindowControls::albumPauseButton, 42, 5, "一時停止",
                    false},
        ButtonPlace{"albumStopButton", &WindowControls::albumStopButton, 68, 5, "停止", false},
        ButtonPlace{"previousButton", &WindowControls::previousButton, 94, 5, "", false},
        ButtonPlace{"nextButton", &WindowControls::nextButton, 120, 5, "", false},
        ButtonPlace{"moveUpButton", &WindowControls::moveUpButton, 153, 5, "", false},
        ButtonPlace{"moveDownButton", &WindowControls::moveDownButton, 179, 5, "", false},
        ButtonPlace{"recordPlayButton", &WindowControls::recordPlayButton, 280, 5, "再生", false},
        ButtonPlace{"recordPauseButton", &WindowControls::recordPauseButton, 306, 5, "一時停止",
                    false},
        ButtonPlace{"recordStopButton", &WindowControls::recordStopButton, 332, 5, "停止", false},
        ButtonPlace{"volumeButton", &WindowControls::volumeButton, 560, 16, "ボリューム", false},
        ButtonPlace{"helpButton", &WindowControls::helpButton, 592, 16, "ヘルプ", false},
        ButtonPlace{"aboutButton", &WindowControls::aboutButton, 618, 16, "著作権", false}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(Layout, StatusBarHasNinePanelsAtLeastAsWideAsDesigned) {
    const DesignScale& scale = window_->Scale();
    // Design widths by panel number. The entry for the title panel is never used in the loop.
    const int widths[] = {50, 50, 280, 50, 50, 5, 50, 50, 50};
    // The title panel takes what the others leave.
    for (int panel = 0; panel < TStatusBar::kPanelCount; ++panel) {
        if (panel != TStatusBar::kTitlePanel) {
            // At least, not exactly, because a count panel grows when the font needs more room
            // than the design gave.
            EXPECT_GE(window_->Controls().statusBar->PanelWidth(panel), scale(widths[panel]))
                << panel;
        }
    }
    // Panels 5 and 8 hold no text that could widen them, so with an empty library they have
    // exactly their designed width.
    EXPECT_EQ(window_->Controls().statusBar->PanelWidth(5), scale(5));
    EXPECT_EQ(window_->Controls().statusBar->PanelWidth(8), scale(50));
    EXPECT_EQ(window_->Controls().statusBar->height(), scale(24));
    EXPECT_EQ(window_->Controls().statusBar->geometry().bottom(),
              window_->Controls().playBar->contentsRect().bottom());
}

// Whatever the font's size, the times fit their panels whole, and so does every count that the
// counts of all allow: a count panel is as wide as the widest of them, or as designed.
TEST_F(Layout, StatusPanelsShowEveryTextTheCountsAllowWhole) {
    TStatusBar& bar = *window_->Controls().statusBar;
    const int designed = window_->Scale()(50);
    // Sizes below and above the designed 18, so that both the designed width and the measured text
    // get to decide a panel's width.
    for (int pixels : {10, 14, 18, 23, 36}) {
        QFont font = window_->font();
        font.setPixelSize(pixels);
        bar.setFont(font);
        for (const QString& time :
             {QStringLiteral("99:59"), QStringLiteral("00:00"), QStringLiteral("58:48")}) {
            EXPECT_LE(bar.WidthFor(0, time), bar.PanelWidth(0)) << pixels << " px";
            EXPECT_LE(bar.WidthFor(1, time), bar.PanelWidth(1)) << pixels << " px";
        }
        // Chosen around the points where a count gains a digit, such as 999 and 1000 or 99999 and
        // 100000, along with 0 and a few ordinary values.
        for (int all : {0, 7, 40, 999, 1000, 99999, 100000, 123456, 1000000, 12345678}) {
            // The counts are padded to a fixed length as the window writes them. With all = 1000
            // the four texts are \"   333\", \"/  500\", \"   333\" and \"/ 1000\".
            bar.SetPanelText(3, QString::asprintf("%6d", all / 3));
            bar.SetPanelText(4, QString::asprintf("/%5d", all / 2));
            bar.SetPanelText(6, QString::asprintf("%6d", all / 3));
            bar.SetPanelText(7, QString::asprintf("/%5d", all));
            // Zero counts as one digit.
            const auto digits = [](int count) { return QString::number(count).size(); };
            // The last value is the greatest number of digits a panel can come to show. Panels 3
            // and 4 are bounded by the count in panel 4, panels 6 and 7 by the one in panel 7:
            // with all = 1000 that is three digits for 500 and four for 1000.
            const std::vector<std::tuple<int, const char*, qsizetype>> panels{
                {3, "%6d", digits(all / 2)},
                {4, "/%5d", digits(all / 2)},
                {6, "%6d", digits(all)},
                {7, "/%5d", digits(all)}};
            for (const auto& [panel, format, most] : panels) {
                // Numbers of one digit repeated: among them are the widest of each length.
                int widest = 0;
                // Shorter numbers are measured too, because the blanks that pad them have a width
                // of their own in a proportional font.
                for (qsizetype length = 1; length <= most; ++length) {
                    for (char digit = '0'; digit <= '9'; ++digit) {
                        // Builds numbers such as 888 from length 3 and digit 8. A row of zeros
                        // becomes plain 0. The longest here has eight digits, which fits an int.
                        const QString text =
                            QString::asprintf(format, QString(length, QChar(digit)).toInt());
                        widest = std::max(widest, bar.WidthFor(panel, text));
                    }
                }
                const std::string where = std::to_string(pixels) + " px, panel " +
                                          std::to_string(panel) + ", all " + std::to_string(all);
                // Together with the next check this demands equality, but a failure tells whether
                // the panel is too narrow or too wide.
                EXPECT_GE(bar.PanelWidth(panel), std::max(designed, widest)) << where;
                EXPECT_LE(bar.PanelWidth(panel), std::max(designed, widest)) << where;
            }
        }
    }
}

// At the window's designed size and with counts of five digits or fewer the title panel has its
// designed width, the blank last panel giving way when needed; larger counts leave it that width
// in a window widened by what they take. A count that gains a digit widens its panel.
TEST_F(Layout, TheTitlePanelKeepsItsDesignedWidthBesideTheCounts) {
    TStatusBar& bar = *window_->Controls().statusBar;
    const int designedTitle = window_->Scale()(280);
    // New texts and sizes only ask for a new layout. Delivering the posted events and then
    // processing what they cause makes the widths below the final ones.
    auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // Writes the same number as part and as total, so all four count panels are at their fullest
    // for it.
    auto writeCounts = [&](int all) {
        bar.SetPanelText(3, QString::asprintf("%6d", all));
        bar.SetPanelText(4, QString::asprintf("/%5d", all));
        bar.SetPanelText(6, QString::asprintf("%6d", all));
        bar.SetPanelText(7, QString::asprintf("/%5d", all));
        settle();
    };
    for (int all : {0, 40, 9999, 99999}) {
        writeCounts(all);
        EXPECT_GE(bar.PanelWidth(TStatusBar::kTitlePanel), designedTitle) << all;
    }
    // Still with the 99999 of the loop's last pass: the blank panel has dropped below its designed
    // 50, which is where the title's room came from.
    EXPECT_LT(bar.PanelWidth(TStatusBar::kBlankEndPanel), window_->Scale()(50));

    const QSize designedSize = window_->size();
    for (int all : {999999, 12345678}) {
        writeCounts(all);
        // What the title lacks at the designed window size. If it had 250 of 280 pixels, the
        // window would be widened by 30; if it lacks nothing, the difference is not positive and
        // the window keeps its size.
        const int shortfall = designedTitle - bar.PanelWidth(TStatusBar::kTitlePanel);
        window_->resize(designedSize.width() + std::max(shortfall, 0), designedSize.height());
        settle();
        EXPECT_GE(bar.PanelWidth(TStatusBar::kTitlePanel), designedTitle) << all;
        // Back to the designed size, so the next count's shortfall is not measured in a window
        // already widened.
        window_->resize(designedSize);
        settle();
    }

    // Five digits in each panel again, as the state from which one digit more must widen panel 7.
    writeCounts(99999);
    const int before = bar.PanelWidth(7);
    bar.SetPanelText(7, QStringLiteral("/100000"));
    settle();
    EXPECT_GT(bar.PanelWidth(7), before);
    // The panel must hold any six-digit number, not just the narrow 100000. Otherwise its width
    // would change while the count runs up.
    EXPECT_GE(bar.PanelWidth(7), bar.WidthFor(7, QStringLiteral("/888888")));
}

TEST_F(Layout, TheTitlePanelAndTheRightHandButtonsFollowTheWindowsWidth) {
    // Lists the left edges in the order findChildren gives. No button is added or removed in this
    // test, so the same index means the same button before and after.
    auto places = [this] {
        std::vector<int> lefts;
        for (TSpeedButton* button : window_->Controls().playBar->findChildren<TSpeedButton*>()) {
            lefts.push_back(button->x());
        }
        return lefts;
    };
    const std::vector<int> before = places();
    const int titleBefore = window_->Controls().statusBar->PanelWidth(TStatusBar::kTitlePanel);
    const int countBefore = window_->Controls().statusBar->PanelWidth(7);

    // Plain pixels, not design units, so the differences below are exactly 200 at any scale.
    window_->resize(window_->width() + 200, window_->height());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const std::vector<int> after = places();
    const QList<TSpeedButton*> buttons = window_->Controls().playBar->findChildren<TSpeedButton*>();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const bool right = buttons[i] == window_->Controls().volumeButton ||
                           buttons[i] == window_->Controls().helpButton ||
                           buttons[i] == window_->Controls().aboutButton;
        const auto at = static_cast<std::size_t>(i);
        // The volume, help and about buttons keep their distance from the right edge and move by
        // the full 200; the others stay put.
        EXPECT_EQ(after[at] - before[at], right ? 200 : 0) << i;
    }
    // The title panel alone takes up the extra width, which the unchanged count panel below
    // confirms.
    EXPECT_EQ(window_->Controls().statusBar->PanelWidth(TStatusBar::kTitlePanel),
              titleBefore + 200);
    EXPECT_EQ(window_->Controls().statusBar->PanelWidth(7), countBefore);
    EXPECT_EQ(window_->Controls().statusBar->width(),
              window_->Controls().playBar->contentsRect().width());
}

// A title longer than its panel ends in "…" and is shown whole as a tip, until there is room.
TEST_F(Layout, ALongTitleIsShortenedUntilThereIsRoom) {
    const QString title = QStringLiteral("とても長いタイトルの曲がステータスバーに収まらない");
    window_->Controls().statusBar->SetPanelText(TStatusBar::kTitlePanel, title);
    // Relies on the status bar having one label for each panel, created in panel order.
    auto* panel =
        window_->Controls().statusBar->findChildren<QLabel*>().at(TStatusBar::kTitlePanel);
    auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    // The narrowest window gives the title the least room, so the text is certain to be cut.
    window_->resize(window_->minimumSize());
    settle();
    EXPECT_TRUE(panel->text().endsWith(QChar(0x2026))) << panel->text().toStdString();
    EXPECT_EQ(panel->toolTip(), title);
    // The shortening touches only the label. The bar keeps the whole text, without which it could
    // not restore the title when the window grows.
    EXPECT_EQ(window_->Controls().statusBar->PanelText(TStatusBar::kTitlePanel), title);

    window_->resize(window_->width() + 600, window_->height());
    settle();
    EXPECT_EQ(panel->text(), title);
    // The tip must go once the title fits, or it would repeat what the panel already shows.
    EXPECT_TRUE(panel->toolTip().isEmpty());
}

// At the smallest size the window takes, no button, panel or view lies over another.
TEST_F(Layout, TheSmallestWindowOverlapsNothing) {
    // A long title, to show that it cannot press the other panels or the buttons out of place.
    window_->Controls().statusBar->SetPanelText(
        2, QStringLiteral("とても長いタイトルの曲がステータスバーに"));
    // Asks for less than the window allows. Qt raises the size to the minimum, and the two checks
    // below show that the minimum was really what limited it.
    window_->resize(250, 150);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->size(), window_->minimumSize());
    EXPECT_GT(window_->minimumWidth(), 250);

    // Neighbouring buttons are designed to share their edge pixel.
    auto inWindow = [this](const QWidget* widget) {
        // The widgets have different parents, so their places are mapped into the window's
        // coordinates before being compared.
        const QRect place(widget->mapTo(window_.get(), QPoint()), widget->size());
        // Takes one pixel off the right and bottom of a button. At the designed scale a button
        // from 136 to 162 then ends at 161 and no longer touches the neighbour at 162, while a
        // larger overlap is still found.
        return qobject_cast<const TSpeedButton*>(widget) ? place.adjusted(0, 0, -1, -1) : place;
    };
    // Checks that each widget lies wholly within the window and compares every pair once, hence j
    // starts at i + 1. Only widgets meant to lie side by side may share a list; a parent and its
    // child would fail.
    auto expectApart = [&](const std::vector<QWidget*>& widgets) {
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            EXPECT_TRUE(window_->rect().contains(inWindow(widgets[i])))
                << widgets[i]->metaObject()->className() << " " << i;
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                EXPECT_FALSE(inWindow(widgets[i]).intersects(inWindow(widgets[j])))
                    << i << " and " << j;
            }
        }
    };
    // The status bar sits in the play bar among the buttons, so it is checked along with them.
    std::vector<QWidget*> playBar{window_->Controls().statusBar};
    for (TSpeedButton* button : window_->Controls().playBar->findChildren<TSpeedButton*>()) {
        playBar.push_back(button);
    }
    expectApart(playBar);
    std::vector<QWidget*> toolBar;
    for (TSpeedButton* button : window_->Controls().toolBar->findChildren<TSpeedButton*>()) {
        toolBar.push_back(button);
    }
    expectApart(toolBar);
    // The three regions of the window are compared as a whole, separately from the widgets inside
    // them.
    expectApart(
        {window_->Controls().toolBar, window_->Controls().workArea, window_->Controls().playBar});
    expectApart({window_->Controls().albumCaption, window_->Controls().albumTree,
                 window_->Controls().recordCaption, window_->Controls().recordList});
    std::vector<QWidget*> panels;
    for (QLabel* panel : window_->Controls().statusBar->findChildren<QLabel*>()) {
        panels.push_back(panel);
    }
    expectApart(panels);
}

TEST_F(Layout, PopupMenusHoldTheirItems) {
    // Reduces a menu to its texts, with \"-\" for a separator, so that order and grouping are
    // checked in one go.
    auto texts = [](QMenu* menu) {
        std::vector<std::string> items;
        for (QAction* action : menu->actions()) {
            items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        }
        return items;
    };
    EXPECT_THAT(texts(window_->Controls().recordMenu),
                ElementsAre("再生", "-", "削除", "-", "プロパティ"));
    EXPECT_THAT(texts(window_->Controls().albumMenu),
                ElementsAre("再生", "-", "削除", "-", "プロパティ"));
}

// The buttons drawn at start-up hold one image-list picture each in a 16 x 16 glyph.
struct DrawnGlyph {
    const char* name;
    TSpeedButton* WindowControls::*button;
    // A function rather than an icon, so that no picture is drawn while the table is being built;
    // the test calls it when the application is running.
    std::function<QIcon()> picture;
    // Where the picture's corner goes in the glyph. With {-1, -1} its top row and left column fall
    // outside and are cut off.
    QPoint offset;
};

void PrintTo(const DrawnGlyph& c, std::ostream* out) {
    *out << c.name;
}

// The largest difference of one colour channel between two images of the same size, so that
// rounding in antialiased edges does not count.
int LargestDifference(const QImage& a, const QImage& b) {
    // Images of different sizes cannot be compared pixel by pixel. 255 is the greatest difference
    // a channel can have, so it exceeds any tolerance a caller would set.
    if (a.size() != b.size()) {
        return 255;
    }
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Alpha counts as well: transparent black and opaque black differ in nothing else, and
            // here give 255.
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

class DrawnGlyphs : public Layout, public ::testing::WithParamInterface<DrawnGlyph> {};

TEST_P(DrawnGlyphs, ShowTheirPictureAtItsOffset) {
    const DrawnGlyph& drawn = GetParam();
    // Ratio 2 shows that the glyph is drawn in full detail for dense screens and not enlarged from
    // 16 pixels: the image is then 32 by 32.
    for (qreal ratio : {1.0, 2.0}) {
        QImage expected(QSize(16, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
        // Set before painting, so the painter works in the same 16 by 16 logical units at either
        // ratio.
        expected.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, which would otherwise show wherever the picture is
        // transparent.
        expected.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&expected);
            drawn.picture().paint(&painter, QRect(drawn.offset, QSize(16, 16)));
        }
        const QImage shown = Rendered((window_->Controls().*drawn.button)->Glyph(), ratio);
        EXPECT_EQ(shown.size(), QSize(16, 16) * ratio);
        // Both images have to be in the same unpremultiplied format before their channels are
        // compared. A difference of up to 2 in 255 is let through.
        EXPECT_LE(LargestDifference(shown, expected.convertToFormat(QImage::Format_ARGB32)), 2)
            << "ratio " << ratio;
    }
}

// Only the album picture and the cross are shifted by a pixel; the ovals and the pencil window sit
// at the corner. Two buttons with the same picture each have a row, since each gets its glyph
// separately.
INSTANTIATE_TEST_SUITE_P(
    SetUpButtons, DrawnGlyphs,
    ::testing::Values(
        DrawnGlyph{"newAlbumButton", &WindowControls::newAlbumButton, AlbumPicture, {-1, -1}},
        DrawnGlyph{
            "selectRecordsButton", &WindowControls::selectRecordsButton, FilledOvalPicture, {0, 0}},
        DrawnGlyph{"showAllRecordsButton",
                   &WindowControls::showAllRecordsButton,
                   EmptyOvalPicture,
                   {0, 0}},
        DrawnGlyph{"albumPropertiesButton",
                   &WindowControls::albumPropertiesButton,
                   PencilWindowPicture,
                   {0, 0}},
        DrawnGlyph{"recordPropertiesButton",
                   &WindowControls::recordPropertiesButton,
                   PencilWindowPicture,
                   {0, 0}},
        DrawnGlyph{
            "showAllAlbumsButton", &WindowControls::showAllAlbumsButton, EmptyOvalPicture, {0, 0}},
        DrawnGlyph{
            "recordDeleteButton", &WindowControls::recordDeleteButton, CrossPicture, {-1, -1}},
        DrawnGlyph{
            "albumDeleteButton", &WindowControls::albumDeleteButton, CrossPicture, {-1, -1}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(Layout, AlbumImagesGetTheFacesAppended) {
    const QList<QIcon>& images = window_->AlbumImages();
    // An ASSERT, because the lines below index the list up to 3.
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(Rendered(images[0]), Rendered(AlbumPicture()));
    for (int rating = 0; rating < 3; ++rating) {
        // The faces follow the album picture, so the image for a rating is at rating + 1: rating 0
        // is image 1 and rating 2 is image 3. Inserting an image before them would shift every
        // face.
        EXPECT_EQ(Rendered(images[rating + 1]), Rendered(RatingFace(rating))) << rating;
    }
}

using TreeMenu = WindowTest;

// Uses the plain window fixture because the two albums must be stored before the window starts.
// The first album is selected and the second is clicked, so a selection that follows the click
// would be seen.
TEST_F(TreeMenu, RightClickOpensTheMenuWithoutMovingTheSelection) {
    StoreLibrary({}, {{"一枚目", {}}, {"二枚目", {}}});
    Start();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    SelectTreeNode(0);

    QWidget* viewport = window_->Controls().albumTree->viewport();
    const QPoint second =
        window_->Controls().albumTree->visualRect(window_->AlbumNodes().index(1, 0)).center();
    // The click sends only a press and a release. The request for the menu, which the platform
    // would add, is sent separately below, with the position both in the viewport and on the
    // screen.
    QTest::mouseClick(viewport, Qt::RightButton, {}, second);
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, second, viewport->mapToGlobal(second));
    QCoreApplication::sendEvent(viewport, &menuRequest);

    // The menu is already visible when sendEvent returns, so it must be opened without blocking. A
    // menu that ran its own loop would hold the test here.
    EXPECT_TRUE(window_->Controls().albumMenu->isVisible());
    EXPECT_EQ(window_->Controls().albumTree->Selected(), window_->AlbumNodes().index(0, 0));
    // Closes the popup so that it is not still open when the window is torn down.
    window_->Controls().albumMenu->close();
}

} // namespace
} // namespace velmo
