#include "dialog_test_support.h"
#include "ui/album_tree_model.h"
#include "ui/album_tree_widget.h"
#include "ui/application_title.h"
#include "ui/pictures.h"
#include "ui/speed_button.h"
#include "ui/status_bar.h"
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

class Layout : public WindowTest {
protected:
    void SetUp() override {
        Start();
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    QRect Designed(int left, int top, int width, int height) const {
        return form_->Scale()(QRect(left, top, width, height));
    }
};

TEST_F(Layout, WindowCaptionFontAndRegions) {
    EXPECT_EQ(form_->windowTitle(), QString::fromUtf8(kApplicationTitle));
    EXPECT_TRUE(form_->windowTitle().startsWith(QChar(0x3000)));
    // "ＭＳ Ｐゴシック" is not on Linux; the set-up installs IPA P Gothic.
    EXPECT_EQ(QFontInfo(form_->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(form_->font().pixelSize(), form_->Scale()(18));

    const DesignScale& scale = form_->Scale();
    EXPECT_EQ(form_->Panel3->height(), scale(36));
    EXPECT_EQ(form_->Panel2->height(), scale(69));
    EXPECT_EQ(form_->Panel4->width(), scale(249));
    EXPECT_EQ(form_->Splitter1->handleWidth(), scale(3));
    EXPECT_EQ(form_->Splitter2->handleWidth(), scale(3));
    EXPECT_EQ(form_->Label2->text(), QStringLiteral(" アルバムリスト"));
    EXPECT_EQ(form_->Label2->height(), scale(16));
    EXPECT_EQ(form_->Label1->text(), QStringLiteral(" アイコンボックス"));
    EXPECT_EQ(form_->Label1->height(), scale(18));
    EXPECT_EQ(form_->TreeView1->indentation(), scale(19));
    EXPECT_EQ(form_->Timer1->interval(), 1000);
    EXPECT_TRUE(form_->Timer1->isActive());
}

struct ButtonPlace {
    const char* name;
    TSpeedButton* TForm1::*button;
    int left;
    int top;
    const char* hint;
    bool onToolBar;
};

void PrintTo(const ButtonPlace& c, std::ostream* out) {
    *out << c.name;
}

class ButtonPlaces : public Layout, public ::testing::WithParamInterface<ButtonPlace> {};

TEST_P(ButtonPlaces, SitWhereDesignedWithTheirHint) {
    const ButtonPlace& place = GetParam();
    TSpeedButton* button = form_.get()->*place.button;
    EXPECT_EQ(button->geometry(), Designed(place.left, place.top, 27, 27));
    EXPECT_EQ(button->Hint(), QString::fromUtf8(place.hint));
    EXPECT_EQ(button->parentWidget(), place.onToolBar ? form_->Panel3 : form_->Panel2);
    EXPECT_FALSE(button->Glyph().isNull());
}

INSTANTIATE_TEST_SUITE_P(
    EveryButton, ButtonPlaces,
    ::testing::Values(
        ButtonPlace{"SpeedButton6", &TForm1::SpeedButton6, 8, 5, "アルバムの作成", true},
        ButtonPlace{"SpeedButton16", &TForm1::SpeedButton16, 40, 5, "すべてを表示", true},
        ButtonPlace{"SpeedButton19", &TForm1::SpeedButton19, 72, 5, "プロパティ", true},
        ButtonPlace{"SpeedButton14", &TForm1::SpeedButton14, 104, 5, "削除", true},
        ButtonPlace{"SpeedButton22", &TForm1::SpeedButton22, 136, 5, "すべてを開く", true},
        ButtonPlace{"SpeedButton23", &TForm1::SpeedButton23, 162, 5, "すべてを閉じる", true},
        ButtonPlace{"SpeedButton11", &TForm1::SpeedButton11, 264, 5, "MIDIファイルの追加", true},
        ButtonPlace{"SpeedButton1", &TForm1::SpeedButton1, 296, 5, "検索", true},
        ButtonPlace{"SpeedButton2", &TForm1::SpeedButton2, 322, 5, "すべてを表示", true},
        ButtonPlace{"SpeedButton20", &TForm1::SpeedButton20, 354, 5, "プロパティ", true},
        ButtonPlace{"SpeedButton5", &TForm1::SpeedButton5, 384, 5, "削除", true},
        ButtonPlace{"SpeedButton26", &TForm1::SpeedButton26, 416, 5, "アルバム検索", true},
        ButtonPlace{"SpeedButton21", &TForm1::SpeedButton21, 448, 5, "並べ替え", true},
        ButtonPlace{"SpeedButton7", &TForm1::SpeedButton7, 16, 5, "再生", false},
        ButtonPlace{"SpeedButton8", &TForm1::SpeedButton8, 42, 5, "一時停止", false},
        ButtonPlace{"SpeedButton9", &TForm1::SpeedButton9, 68, 5, "停止", false},
        ButtonPlace{"SpeedButton12", &TForm1::SpeedButton12, 94, 5, "", false},
        ButtonPlace{"SpeedButton13", &TForm1::SpeedButton13, 120, 5, "", false},
        ButtonPlace{"SpeedButton17", &TForm1::SpeedButton17, 153, 5, "", false},
        ButtonPlace{"SpeedButton18", &TForm1::SpeedButton18, 179, 5, "", false},
        ButtonPlace{"SpeedButton3", &TForm1::SpeedButton3, 280, 5, "再生", false},
        ButtonPlace{"SpeedButton10", &TForm1::SpeedButton10, 306, 5, "一時停止", false},
        ButtonPlace{"SpeedButton4", &TForm1::SpeedButton4, 332, 5, "停止", false},
        ButtonPlace{"SpeedButton27", &TForm1::SpeedButton27, 560, 16, "ボリューム", false},
        ButtonPlace{"SpeedButton24", &TForm1::SpeedButton24, 592, 16, "ヘルプ", false},
        ButtonPlace{"SpeedButton25", &TForm1::SpeedButton25, 618, 16, "著作権", false}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(Layout, StatusBarHasNinePanelsOfTheirWidths) {
    const DesignScale& scale = form_->Scale();
    const int widths[] = {50, 50, 280, 50, 50, 5, 50, 50, 50};
    for (int panel = 0; panel < TStatusBar::kPanelCount; ++panel) {
        EXPECT_EQ(form_->StatusBar1->PanelWidth(panel), scale(widths[panel])) << panel;
    }
    EXPECT_EQ(form_->StatusBar1->height(), scale(24));
    EXPECT_EQ(form_->StatusBar1->geometry().bottom(), form_->Panel2->contentsRect().bottom());
}

TEST_F(Layout, PopupMenusHoldTheirItems) {
    auto texts = [](QMenu* menu) {
        std::vector<std::string> items;
        for (QAction* action : menu->actions()) {
            items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        }
        return items;
    };
    EXPECT_THAT(texts(form_->PopupMenu1), ElementsAre("再生", "-", "削除", "-", "プロパティ"));
    EXPECT_THAT(texts(form_->PopupMenu2), ElementsAre("再生", "-", "削除", "-", "プロパティ"));
}

// The buttons drawn at start-up hold one image-list picture each in a 16 x 16 glyph.
struct DrawnGlyph {
    const char* name;
    TSpeedButton* TForm1::*button;
    std::function<QIcon()> picture;
    QPoint offset;
};

void PrintTo(const DrawnGlyph& c, std::ostream* out) {
    *out << c.name;
}

// The largest difference of one colour channel between two images of the same size, so that
// rounding in antialiased edges does not count.
int LargestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return 255;
    }
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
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
    for (qreal ratio : {1.0, 2.0}) {
        QImage expected(QSize(16, 16) * ratio, QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(ratio);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            drawn.picture().paint(&painter, QRect(drawn.offset, QSize(16, 16)));
        }
        const QImage shown = Rendered((form_.get()->*drawn.button)->Glyph(), ratio);
        EXPECT_EQ(shown.size(), QSize(16, 16) * ratio);
        EXPECT_LE(LargestDifference(shown, expected.convertToFormat(QImage::Format_ARGB32)), 2)
            << "ratio " << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SetUpButtons, DrawnGlyphs,
    ::testing::Values(
        DrawnGlyph{"SpeedButton6", &TForm1::SpeedButton6, AlbumPicture, {-1, -1}},
        DrawnGlyph{"SpeedButton1", &TForm1::SpeedButton1, FilledOvalPicture, {0, 0}},
        DrawnGlyph{"SpeedButton2", &TForm1::SpeedButton2, EmptyOvalPicture, {0, 0}},
        DrawnGlyph{"SpeedButton19", &TForm1::SpeedButton19, PencilWindowPicture, {0, 0}},
        DrawnGlyph{"SpeedButton20", &TForm1::SpeedButton20, PencilWindowPicture, {0, 0}},
        DrawnGlyph{"SpeedButton16", &TForm1::SpeedButton16, EmptyOvalPicture, {0, 0}},
        DrawnGlyph{"SpeedButton5", &TForm1::SpeedButton5, CrossPicture, {-1, -1}},
        DrawnGlyph{"SpeedButton14", &TForm1::SpeedButton14, CrossPicture, {-1, -1}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(Layout, AlbumImagesGetTheFacesAppended) {
    const QList<QIcon>& images = form_->AlbumImages();
    ASSERT_EQ(images.size(), 4);
    EXPECT_EQ(Rendered(images[0]), Rendered(AlbumPicture()));
    for (int rating = 0; rating < 3; ++rating) {
        EXPECT_EQ(Rendered(images[rating + 1]), Rendered(RatingFace(rating))) << rating;
    }
}

using TreeMenu = WindowTest;

TEST_F(TreeMenu, RightClickOpensTheMenuWithoutMovingTheSelection) {
    StoreLibrary({}, {{"一枚目", {}}, {"二枚目", {}}});
    Start();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    SelectTreeNode(0);

    QWidget* viewport = form_->TreeView1->viewport();
    const QPoint second = form_->TreeView1->visualRect(form_->AlbumTree().index(1, 0)).center();
    QTest::mouseClick(viewport, Qt::RightButton, {}, second);
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, second, viewport->mapToGlobal(second));
    QCoreApplication::sendEvent(viewport, &menuRequest);

    EXPECT_TRUE(form_->PopupMenu2->isVisible());
    EXPECT_EQ(form_->TreeView1->Selected(), form_->AlbumTree().index(0, 0));
    form_->PopupMenu2->close();
}

} // namespace
} // namespace velmo
