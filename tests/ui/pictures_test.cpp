// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_test_support.h"
#include "ui/pictures/colour_contrast.h"
#include "ui/pictures/pictures.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace velmo {
namespace {

// Checks the program's icons by rendering them and looking at the pixels, without any stored
// reference images. Each named picture goes through two tests, one for contrast against faces of
// different lightness and one for size and sharpness. The tests after them compare renderings of
// the rating faces, the picture lists and ButtonGlyph. A blank image is one whose pixels all have
// zero alpha, whatever their colour, so an image without pixels counts as blank too.
bool IsBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Holds a function and not a finished icon, so the picture is made inside the test, after the
// palette it should suit has been set.
struct NamedPicture {
    const char* name;
    std::function<QIcon()> make;
};

void PrintTo(const NamedPicture& c, std::ostream* out) {
    *out << c.name;
}

class EveryPicture : public testing::TestWithParam<NamedPicture> {};

// Each picture draws something at the plain resolution and keeps its shape at four times it,
// rather than coming out blank or as a blown-up copy of the small one.
// The edge of a picture, the opaque pixels beside ones that are not, is its outline or the rim of a
// line; on a light face and on dark ones nearly all of it stands out from the face by 3:1.
TEST_P(EveryPicture, ItsEdgeStandsOutFromLightAndDarkFaces) {
    // The palette belongs to the whole application, so it is put back at the end or later tests
    // would draw under the last dark face. The checks in between do not end the test early, so the
    // restore is reached.
    const QPalette before = QGuiApplication::palette();
    for (const QColor& face : {QColor(0xef, 0xef, 0xef), QColor(0x54, 0x54, 0x57),
                               QColor(0x35, 0x35, 0x35), QColor(0x1e, 0x1e, 0x1e)}) {
        // Has to come before make(), so that a picture choosing its colours by the palette sees
        // this face. QPalette works out its other colours from the one given.
        QGuiApplication::setPalette(QPalette(face));
        const QImage image = Rendered(GetParam().make(), 4.0);
        int edge = 0;
        int standingOut = 0;
        // Leaves out the outermost rows and columns so that all four neighbours exist; in a 64 by
        // 64 image this runs from 1 to 62.
        for (int y = 1; y + 1 < image.height(); ++y) {
            for (int x = 1; x + 1 < image.width(); ++x) {
                const bool besideClear =
                    qAlpha(image.pixel(x - 1, y)) == 0 || qAlpha(image.pixel(x + 1, y)) == 0 ||
                    qAlpha(image.pixel(x, y - 1)) == 0 || qAlpha(image.pixel(x, y + 1)) == 0;
                // Only fully opaque pixels count, because a half-covered one at a smoothed edge
                // would be seen mixed with the face behind it.
                if (qAlpha(image.pixel(x, y)) == 255 && besideClear) {
                    ++edge;
                    standingOut += ContrastRatio(image.pixelColor(x, y), face) >= 3.0 ? 1 : 0;
                }
            }
        }
        // Whole-number arithmetic rounds the limit down: 57 edge pixels need 57 * 9 / 10 = 51.
        // With no edge pixels the limit is 0 and the check passes; a blank picture is caught by
        // DrawsAtEveryPixelRatio.
        EXPECT_GE(standingOut, edge * 9 / 10)
            << face.name().toStdString() << ": " << standingOut << " of " << edge;
    }
    QGuiApplication::setPalette(before);
}

TEST_P(EveryPicture, DrawsAtEveryPixelRatio) {
    const QIcon picture = GetParam().make();
    ASSERT_FALSE(picture.isNull());
    const QImage small = Rendered(picture, 1.0);
    const QImage large = Rendered(picture, 4.0);
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(large.size(), QSize(64, 64));
    EXPECT_FALSE(IsBlank(small));
    // scaled() repeats pixels by default, so an icon made only from the 16 pixel bitmap would come
    // out equal here.
    EXPECT_NE(large, small.scaled(64, 64));
}

// A picture added here gets both tests above. Functions that need an argument are wrapped in a
// lambda, while the others are passed as they are.
INSTANTIATE_TEST_SUITE_P(
    Pictures, EveryPicture,
    testing::Values(
        NamedPicture{"YellowFace", [] { return RatingFace(0); }},
        NamedPicture{"GreenFace", [] { return RatingFace(1); }},
        NamedPicture{"CyanFace", [] { return RatingFace(2); }},
        NamedPicture{"PlainSmile", [] { return PlainRatingFace(0); }},
        NamedPicture{"PlainNeutral", [] { return PlainRatingFace(1); }},
        NamedPicture{"PlainSad", [] { return PlainRatingFace(2); }},
        NamedPicture{"Disc", AlbumPicture}, NamedPicture{"FilledOval", FilledOvalPicture},
        NamedPicture{"EmptyOval", EmptyOvalPicture}, NamedPicture{"Cross", CrossPicture},
        NamedPicture{"PencilWindow", PencilWindowPicture},
        NamedPicture{"ExpandAll", ExpandAllPicture},
        NamedPicture{"CollapseAll", CollapseAllPicture},
        NamedPicture{"MidiDevice", MidiDevicePicture},
        NamedPicture{"Binoculars", BinocularsPicture}, NamedPicture{"Sort", SortPicture},
        NamedPicture{"AlbumPlay", [] { return PlayPicture(PlayColour::Album); }},
        NamedPicture{"AlbumPause", [] { return PausePicture(PlayColour::Album); }},
        NamedPicture{"AlbumStop", [] { return StopPicture(PlayColour::Album); }},
        NamedPicture{"SinglePlay", [] { return PlayPicture(PlayColour::Single); }},
        NamedPicture{"SinglePause", [] { return PausePicture(PlayColour::Single); }},
        NamedPicture{"SingleStop", [] { return StopPicture(PlayColour::Single); }},
        NamedPicture{"SkipBack", SkipBackPicture}, NamedPicture{"SkipForward", SkipForwardPicture},
        NamedPicture{"UpArrow", UpArrowPicture}, NamedPicture{"DownArrow", DownArrowPicture},
        NamedPicture{"Loudspeaker", LoudspeakerPicture},
        NamedPicture{"QuestionMark", QuestionMarkPicture},
        NamedPicture{"LightBulb", LightBulbPicture},
        NamedPicture{"QuestionBox", QuestionBoxPicture}, NamedPicture{"ErrorBox", ErrorBoxPicture}),
    [](const testing::TestParamInfo<NamedPicture>& param) { return param.param.name; });

// A point inside the head, clear of the eyes and the mouth, shows the face's fill.
QColor FaceFill(const QIcon& face) {
    // At ratio 4 the 16 pixel picture is 64 wide, so this is the design point (8, 3.5), in the
    // middle and near the top.
    return Rendered(face, 4.0).pixelColor(32, 14);
}

TEST(RatingFaces, ChosenLookIsFilledInTheRatingsColour) {
    struct Expected {
        int rating;
        int hue;
    };
    // With a tolerance of 15 the allowed hues are 40 to 70, 105 to 135 and 170 to 200. The ranges
    // do not overlap, so two swapped colours would fail.
    for (const Expected expected : {Expected{0, 55}, Expected{1, 120}, Expected{2, 185}}) {
        const QColor fill = FaceFill(RatingFace(expected.rating));
        EXPECT_EQ(fill.alpha(), 255) << expected.rating;
        EXPECT_NEAR(fill.hsvHue(), expected.hue, 15) << expected.rating;
    }
}

TEST(RatingFaces, PlainLookIsOutlineOnlyAndDiffersPerRating) {
    for (int rating = 0; rating < 3; ++rating) {
        EXPECT_EQ(FaceFill(PlainRatingFace(rating)).alpha(), 0) << rating;
    }
    // With no fill to tell the ratings apart, the drawn lines have to differ.
    EXPECT_NE(Rendered(PlainRatingFace(0)), Rendered(PlainRatingFace(1)));
    EXPECT_NE(Rendered(PlainRatingFace(1)), Rendered(PlainRatingFace(2)));
}

TEST(RatingFaces, RatingOutsideTheThreeHasNoFace) {
    // The valid ratings are 0 to 2; -1 and 3 are the nearest values on either side.
    for (int rating : {-1, 3, 100}) {
        EXPECT_TRUE(RatingFace(rating).isNull()) << rating;
        EXPECT_TRUE(PlainRatingFace(rating).isNull()) << rating;
    }
}

TEST(ImageLists, HoldThePicturesInIndexOrder) {
    // QIcon has no equality operator, so the rendered images are compared. The size check guards
    // the indexing below; if it fails it leaves only this lambda, and the other lists are still
    // checked.
    const auto same = [](const QList<QIcon>& list, const QList<QIcon>& expected) {
        ASSERT_EQ(list.size(), expected.size());
        for (int index = 0; index < list.size(); ++index) {
            EXPECT_EQ(Rendered(list[index]), Rendered(expected[index])) << index;
        }
    };
    same(RatingFaces(), {RatingFace(0), RatingFace(1), RatingFace(2)});
    same(ToolPictures(),
         {FilledOvalPicture(), EmptyOvalPicture(), CrossPicture(), PencilWindowPicture()});
    same(AlbumTreePictures(), {AlbumPicture()});
    same(PlainFaceList(), {PlainRatingFace(0), PlainRatingFace(1), PlainRatingFace(2)});
}

// The offset is in design pixels and the ratio says how many device pixels make up one of them.
struct GlyphCase {
    QPoint offset;
    qreal ratio;
};

void PrintTo(const GlyphCase& c, std::ostream* out) {
    *out << "offset " << c.offset.x() << "," << c.offset.y() << " at ratio " << c.ratio;
}

class ButtonGlyphOffset : public testing::TestWithParam<GlyphCase> {};

// The drawn picture moves by the offset in design pixels, whatever the pixel ratio, and what
// moves out of the box is cut off instead of wrapping or spilling.
TEST_P(ButtonGlyphOffset, ShiftsAndClipsThePicture) {
    const auto [offset, ratio] = GetParam();
    ButtonGlyph glyph;
    glyph.Draw(CrossPicture(), offset);
    const QImage shifted = Rendered(glyph.Picture(), ratio);
    const QImage source = Rendered(CrossPicture(), ratio);
    // An offset of -1 at ratio 2 moves the picture by -2 device pixels, and 3 at ratio 1 by 3.
    const int shiftX = qRound(offset.x() * ratio);
    const int shiftY = qRound(offset.y() * ratio);
    for (int y = 0; y < shifted.height(); ++y) {
        for (int x = 0; x < shifted.width(); ++x) {
            // Works backwards from each target pixel to its source. With offset (3, 2) at ratio 1,
            // pixel (3, 2) shows the source's (0, 0), while (0, 0) would come from (-3, -2),
            // outside the picture, and must be clear.
            const QPoint from(x - shiftX, y - shiftY);
            const QRgb expected = source.rect().contains(from) ? source.pixel(from) : 0;
            // Stops at the first wrong pixel, since a misplaced picture would otherwise report a
            // long run of them.
            ASSERT_EQ(shifted.pixel(x, y), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, ButtonGlyphOffset,
                         testing::Values(GlyphCase{{0, 0}, 1.0}, GlyphCase{{-1, -1}, 1.0},
                                         GlyphCase{{-1, -1}, 2.0}, GlyphCase{{3, 2}, 1.0}));

TEST(ButtonGlyph, StartsBlankLayersDrawingsAndResetsToBlank) {
    ButtonGlyph glyph;
    EXPECT_TRUE(glyph.IsBlank());
    // A blank glyph still gives a real icon that is fully transparent, unlike the null icon for a
    // rating out of range.
    EXPECT_FALSE(glyph.Picture().isNull());
    EXPECT_TRUE(IsBlank(Rendered(glyph.Picture())));

    glyph.Draw(PlainRatingFace(0), {-1, -1});
    // The offset of -1 is -4 pixels at ratio 4, so the fill that FaceFill samples at (32, 14) is
    // found at (28, 10) here.
    glyph.Draw(RatingFace(0), {-1, -1});
    // The filled face covers the plain one drawn before it.
    EXPECT_EQ(Rendered(glyph.Picture(), 4.0).pixelColor(28, 10), FaceFill(RatingFace(0)));

    // One reset has to remove both layers, not just the last one drawn.
    glyph.Reset();
    EXPECT_TRUE(glyph.IsBlank());
    EXPECT_TRUE(IsBlank(Rendered(glyph.Picture())));
}

} // namespace
} // namespace velmo
