// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "ui/pictures/button_face.h"
#include "ui/pictures/colour_contrast.h"
#include "ui/pictures/pictures.h"
#include "ui/window/focus_mark_delegate.h"
#include "ui/window/speed_button.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPalette>
#include <QStandardItemModel>
#include <QStyle>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace velmo {
namespace {

// A dark palette as desktops give one: dark faces, light text.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x38));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2d));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x38));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5e));
    dark.setColor(QPalette::Midlight, QColor(0x4a, 0x4a, 0x4e));
    dark.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x33));
    dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x22));
    dark.setColor(QPalette::Shadow, Qt::black);
    return dark;
}

struct PaletteCase {
    const char* name;
    QPalette palette;
};

class Contrast : public testing::TestWithParam<PaletteCase> {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(GetParam().palette);
    }
    void TearDown() override { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// Lines get as much as text asks for, shapes what a shape needs to be told from the face.
constexpr double kLineContrast = 4.4;
constexpr double kShapeContrast = 3.0;

struct PictureContrast {
    double outline; // the strongest of any pixel: the picture's outline, which sets it off
    double middle;  // of the picture's middle pixel: the fill of a play or stop picture
};

// A picture on a speed button, against the face the style paints beneath it, pixel by pixel.
PictureContrast Contrasts(const QIcon& picture) {
    TSpeedButton blank;
    blank.resize(27, 27);
    TSpeedButton shown;
    shown.resize(27, 27);
    shown.SetGlyph(picture);
    const QImage face = blank.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = shown.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    PictureContrast contrast{1.0, 1.0};
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            contrast.outline = std::max(
                contrast.outline, ContrastRatio(drawn.pixelColor(x, y), face.pixelColor(x, y)));
        }
    }
    const QPoint middle(face.width() / 2, face.height() / 2);
    contrast.middle = ContrastRatio(drawn.pixelColor(middle), face.pixelColor(middle));
    return contrast;
}

// Every picture of the tool bar and the play bar stands out from the face the style really
// paints, which in a dark palette is lighter than the palette's own button colour.
TEST_P(Contrast, PicturesStandOutFromTheFaceTheStylePaints) {
    const std::vector<std::pair<const char*, QIcon>> pictures = {
        {"album", AlbumPicture()},
        {"filled oval", FilledOvalPicture()},
        {"empty oval", EmptyOvalPicture()},
        {"cross", CrossPicture()},
        {"pencil window", PencilWindowPicture()},
        {"expand all", ExpandAllPicture()},
        {"collapse all", CollapseAllPicture()},
        {"MIDI device", MidiDevicePicture()},
        {"binoculars", BinocularsPicture()},
        {"sort", SortPicture()},
        {"album play", PlayPicture(PlayColour::Album)},
        {"single play", PlayPicture(PlayColour::Single)},
        {"album pause", PausePicture(PlayColour::Album)},
        {"single stop", StopPicture(PlayColour::Single)},
        {"skip back", SkipBackPicture()},
        {"up arrow", UpArrowPicture()},
        {"loudspeaker", LoudspeakerPicture()},
        {"question mark", QuestionMarkPicture()},
        {"light bulb", LightBulbPicture()},
    };
    for (const auto& [name, picture] : pictures) {
        EXPECT_GE(Contrasts(picture).outline, kLineContrast) << name;
    }
    // Green plays albums, blue single records: the fills carry the meaning.
    for (const PlayColour colour : {PlayColour::Album, PlayColour::Single}) {
        for (const QIcon& picture : {PlayPicture(colour), StopPicture(colour)}) {
            EXPECT_GE(Contrasts(picture).middle, kShapeContrast);
        }
    }
    EXPECT_GE(Contrasts(FilledOvalPicture()).middle, kShapeContrast);
}

// Colours drawn onto the face, lines and the fills that tell album play (green) from single play
// (blue), stand out from every shade of the face the style paints, not only from the palette's.
TEST_P(Contrast, ColoursAreFittedToEveryShadeOfThePaintedFace) {
    const ButtonFace face = PaintedButtonFace();
    for (const QColor designed : {QColor(Qt::black), QColor(0x10, 0xa0, 0x30),
                                  QColor(0x18, 0x5c, 0xe0), QColor(0xff, 0xd8, 0x20)}) {
        const QColor fitted = StandingOutFromFace(designed, kShapeContrast);
        EXPECT_GE(ContrastRatio(fitted, face.darkest), kShapeContrast - 0.01)
            << designed.name().toStdString();
        EXPECT_GE(ContrastRatio(fitted, face.lightest), kShapeContrast - 0.01)
            << designed.name().toStdString();
    }
}

// The focus mark of the album tree and of the record list stands out from what lies under it,
// a selected entry's highlight or the view's base: most of its dots along the entry's top edge.
TEST_P(Contrast, FocusMarksStandOutFromTheEntryBeneath) {
    for (bool selected : {false, true}) {
        QStandardItemModel entries;
        entries.appendRow(new QStandardItem(QStringLiteral("春の海")));
        QListView view;
        view.setItemDelegate(new FocusMarkDelegate(&view));
        view.setModel(&entries);
        view.resize(200, 100);
        ShowActive(view);
        view.setFocus(Qt::TabFocusReason);
        const QModelIndex entry = entries.index(0, 0);
        view.selectionModel()->setCurrentIndex(entry, selected ? QItemSelectionModel::ClearAndSelect
                                                               : QItemSelectionModel::Clear);
        const QImage shown =
            view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect place = view.visualRect(entry);
        const QColor beneath = QApplication::palette().color(
            QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
        int standingOut = 0;
        for (int x = place.left(); x <= place.right(); ++x) {
            standingOut += ContrastRatio(shown.pixelColor(x, place.top()), beneath) >= 3.0;
        }
        EXPECT_GE(standingOut, place.width() / 3) << (selected ? "selected" : "not selected");
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, Contrast,
                         testing::Values(PaletteCase{"Light",
                                                     QApplication::style()->standardPalette()},
                                         PaletteCase{"Dark", DarkPalette()}),
                         [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace velmo
