// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace velmo {
namespace {

// Measures how far apart two colours are in lightness and moves a colour towards white or black
// until the gap is wide enough. Channels are decoded from sRGB to linear light, weighted into one
// luminance and compared as a ratio. WithContrast picks the end to move towards and leaves the
// search to WithContrastTowards, which tries mixes of the colour and that end. No state is kept
// between calls.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// Mixes the encoded sRGB channels rather than linear light, and keeps the alpha of from.
QColor Mixed(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto mix = [share](double x, double y) { return x + (y - x) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(a.redF(), b.redF())),
                            static_cast<float>(mix(a.greenF(), b.greenF())),
                            static_cast<float>(mix(a.blueF(), b.blueF())), a.alphaF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor WithContrast(const QColor& colour, const QColor& background, double ratio) {
    // The two ends break even at a background luminance of about 0.18; darker backgrounds get
    // white, lighter ones black.
    const bool lighten =
        ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
    return WithContrastTowards(colour, background, ratio,
                               lighten ? QColor(Qt::white) : QColor(Qt::black));
}

QColor WithContrastTowards(const QColor& colour, const QColor& background, double ratio,
                           const QColor& end) {
    const bool lighten = Luminance(end) > Luminance(background);
    const bool onTheEndsSide = lighten ? Luminance(colour) >= Luminance(background)
                                       : Luminance(colour) <= Luminance(background);
    if (onTheEndsSide && ContrastRatio(colour, background) >= ratio) {
        return colour;
    }
    // The lightness that gives the ratio on the end's side of the background; lightness changes
    // steadily along the way to the end, so halving finds the least share that reaches it.
    const double backgroundLuminance = Luminance(background);
    // ContrastRatio solved for the other luminance: on black, a ratio of 4.5 gives 0.05 * 4.5 -
    // 0.05 = 0.175. A target above 1 or below 0 is out of reach.
    const double target = lighten ? (backgroundLuminance + 0.05) * ratio - 0.05
                                  : (backgroundLuminance + 0.05) / ratio - 0.05;
    const auto reaches = [&](double share) {
        const double luminance = Luminance(Mixed(colour, end, share));
        return lighten ? luminance >= target : luminance <= target;
    };
    double low = 0.0;
    double high = 1.0;
    // Twelve halvings narrow the share to 1/4096. Where no tried share reaches the target, high
    // stays at 1 and the result is end's own colour.
    for (int step = 0; step < 12; ++step) {
        const double share = (low + high) / 2;
        (reaches(share) ? high : low) = share;
    }
    return Mixed(colour, end, high);
}

} // namespace velmo
