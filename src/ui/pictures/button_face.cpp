// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures/button_face.h"

#include "ui/pictures/colour_contrast.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <algorithm>

namespace velmo {
namespace {

// A speed button as designed, and the 16 x 16 picture in its middle.
constexpr int kButtonSize = 27;
constexpr int kPictureSize = 16;

// Paints one raised, enabled, empty tool button into an off-screen image and scans only the square
// the picture would cover, so borders and rounded corners don't count.
ButtonFace Measure(QStyle& style, const QPalette& palette) {
    QImage face(kButtonSize, kButtonSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and a style may leave parts of the button unpainted or
    // translucent; the window colour is what would show through there.
    face.fill(palette.color(QPalette::Window));
    QPainter painter(&face);
    QStyleOptionToolButton button;
    button.rect = face.rect();
    button.palette = palette;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.subControls = QStyle::SC_ToolButton;
    button.toolButtonStyle = Qt::ToolButtonIconOnly;
    style.drawComplexControl(QStyle::CC_ToolButton, &button, &painter, nullptr);
    painter.end();

    // Integer division gives (27 - 16) / 2 = 5, so the scan covers pixels 5 to 20 in both
    // directions.
    const int from = (kButtonSize - kPictureSize) / 2;
    // Both shades start from a real pixel of the face, so a face of one flat colour gives the same
    // colour twice.
    ButtonFace measured{face.pixelColor(from, from), face.pixelColor(from, from)};
    for (int y = from; y < from + kPictureSize; ++y) {
        for (int x = from; x < from + kPictureSize; ++x) {
            const QColor pixel = face.pixelColor(x, y);
            // Contrast with black grows with lightness, so the lowest ratio marks the darkest
            // pixel and the highest the lightest.
            if (ContrastRatio(pixel, Qt::black) < ContrastRatio(measured.darkest, Qt::black)) {
                measured.darkest = pixel;
            }
            if (ContrastRatio(pixel, Qt::black) > ContrastRatio(measured.lightest, Qt::black)) {
                measured.lightest = pixel;
            }
        }
    }
    return measured;
}

} // namespace

ButtonFace PaintedButtonFace() {
    const QPalette palette = QGuiApplication::palette();
    QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr
                        ? QApplication::style()
                        : nullptr;
    // Without a widget application there is no style to paint with, so the palette's plain Button
    // colour serves as both shades.
    if (style == nullptr) {
        const QColor button = palette.color(QPalette::Button);
        return {button, button};
    }
    // QPointer turns null when the style is destroyed, so a later style at the same address is not
    // mistaken for the measured one.
    static QPointer<QStyle> measuredStyle;
    static qint64 measuredPalette = 0;
    static ButtonFace measured;
    if (measuredStyle != style || measuredPalette != palette.cacheKey()) {
        measured = Measure(*style, palette);
        measuredStyle = style;
        measuredPalette = palette.cacheKey();
    }
    return measured;
}

QColor StandingOutFromFace(const QColor& colour, double ratio) {
    const ButtonFace face = PaintedButtonFace();
    // Darkened, a colour stands out least from the face's darkest shade; lightened, from its
    // lightest. Of the two ways, the one that reaches the ratio and changes the colour least.
    const QColor darker = WithContrastTowards(colour, face.darkest, ratio, Qt::black);
    const QColor lighter = WithContrastTowards(colour, face.lightest, ratio, Qt::white);
    // The weaker of the two contrasts decides: 4.0 against one shade and 2.5 against the other
    // fails a ratio of 3.
    const auto reaches = [&face, ratio](const QColor& moved) {
        return std::min(ContrastRatio(moved, face.darkest), ContrastRatio(moved, face.lightest)) >=
               ratio;
    };
    const bool darkerReaches = reaches(darker);
    const bool lighterReaches = reaches(lighter);
    if (darkerReaches != lighterReaches) {
        return darkerReaches ? darker : lighter;
    }
    const auto change = [&colour](const QColor& moved) { return ContrastRatio(moved, colour); };
    // Reached when both ways succeed or both fall short; a tie goes to the darker colour.
    return change(darker) <= change(lighter) ? darker : lighter;
}

} // namespace velmo
