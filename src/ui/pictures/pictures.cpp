// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures/pictures.h"

#include "ui/pictures/button_face.h"
#include "ui/pictures/colour_contrast.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>
#include <functional>
#include <utility>

namespace velmo {
namespace {

// Makes icons out of small drawing routines that run each time an icon is painted. The public
// functions wrap a routine in a DrawnEngine, which maps the design square onto the target
// rectangle and calls it. Colours that have to stand out from the button face go through Ink or
// Fill during that call, while details lying on a picture's own fill use fixed colours.
// ButtonGlyph gathers icons with their offsets, and its Picture hands a copy of that list to a
// LayeredEngine, which paints them in order, later ones over earlier ones.
constexpr double kDesignSize = 16.0;

// Paints in design pixels scaled onto whatever rectangle and device it is given, so the picture
// is drawn afresh at every size and pixel ratio instead of being stretched from a bitmap.
class PaintedEngine : public QIconEngine {
public:
    // Any size asked for is granted in full, as there is no bitmap to limit it. LayeredEngine
    // relies on this to have its layers fill the whole box.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(kDesignSize, kDesignSize)};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, and the drawings leave much of the square
        // untouched, so it has to be cleared first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
};

using Drawing = std::function<void(QPainter&)>;

// Mode and state are ignored, so a disabled or pressed button gets the same drawing unless its
// caller alters it.
class DrawnEngine : public PaintedEngine {
public:
    explicit DrawnEngine(Drawing drawing) : drawing_(std::move(drawing)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The drawings change pen, brush and transform freely. A LayeredEngine passes one painter
        // through several of these calls, so each must leave it as it was found.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Width and height scale separately: in a 32 x 16 rectangle a design pixel becomes two
        // units wide and one high.
        painter->scale(rect.width() / kDesignSize, rect.height() / kDesignSize);
        drawing_(*painter);
        painter->restore();
    }
    // The copy holds its own std::function, so whatever a drawing captures must be copyable and
    // must outlive each copy of the icon.
    QIconEngine* clone() const override { return new DrawnEngine(drawing_); }

private:
    Drawing drawing_;
};

// The QIcon takes ownership of the engine and deletes it with its last copy.
QIcon Drawn(Drawing drawing) {
    return QIcon(new DrawnEngine(std::move(drawing)));
}

// Pens are given in design pixels; a width of 1 stays one device pixel at 1x.
QPen Line(const QColor& colour, double width = 1.0) {
    QPen pen(colour, width);
    // Round joins keep sharp corners, such as the tip of the play triangle, from growing a spike.
    // Round caps carry an open line half a pen's width past its end points.
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

const QColor kOutline(0x20, 0x20, 0x20);

// A line or a shape drawn straight onto the button face: its designed colour, moved towards
// white or black as far as it takes to stand out from the face the style paints, so that a dark
// theme does not swallow the black lines. Parts drawn over the picture's own fills keep their
// colour.
QColor Ink(const QColor& designed) {
    // As much as text asks for: well over the 3:1 that lines need, and clear of what rounding
    // and smoothing take off.
    constexpr double kLineContrast = 4.5;
    return StandingOutFromFace(designed, kLineContrast);
}

// A fill whose colour carries meaning (green album play, blue single play, the filled oval, the
// lit bulb): as the lines, but 3:1 is what a shape needs to be told from the face.
QColor Fill(const QColor& designed) {
    constexpr double kShapeContrast = 3.2;
    return StandingOutFromFace(designed, kShapeContrast);
}
// Tint returns references to these two and the play bar's icons keep them until they are painted,
// so both have to live as long as the program's icons do.
const QColor kAlbumGreen(0x10, 0xa0, 0x30);
const QColor kSingleBlue(0x18, 0x5c, 0xe0);

// The faces: a round head with two eyes and a mouth that smiles, stays straight or droops.
enum class Mouth { Smile, Straight, Droop };

// An invalid fill, as a default-made QColor is, selects the plain look: no brush for the head, and
// features that adapt to the button face. The head is drawn first because its fill would otherwise
// cover the eyes and mouth.
void DrawFace(QPainter& p, const QColor& fill, Mouth mouth) {
    // The plain look's eyes and mouth lie on the button face, the chosen look's on its fill.
    const QColor features = fill.isValid() ? QColor(Qt::black) : Ink(Qt::black);
    p.setPen(Line(Ink(Qt::black)));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(features);
    p.drawEllipse(QPointF(5.8, 6.2), 1.0, 1.2);
    p.drawEllipse(QPointF(10.2, 6.2), 1.0, 1.2);
    p.setPen(Line(features, 1.1));
    // drawPath fills open curves too, so a brush left over from the eyes would turn the smile into
    // a solid shape.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (mouth) {
    case Mouth::Smile:
        path.moveTo(4.8, 9.2);
        // The control point pulls the curve only halfway: from ends at 9.2 towards 13.2, the
        // lowest point of the smile is at 11.2.
        path.quadTo(8, 13.2, 11.2, 9.2);
        break;
    case Mouth::Straight:
        path.moveTo(5.2, 10.5);
        path.lineTo(10.8, 10.5);
        break;
    case Mouth::Droop:
        path.moveTo(5.0, 11.8);
        path.quadTo(8, 8.6, 11.0, 11.8);
        break;
    }
    p.drawPath(path);
}

void YellowSmile(QPainter& p) {
    DrawFace(p, QColor(0xff, 0xe8, 0x1a), Mouth::Smile);
}
void GreenNeutral(QPainter& p) {
    DrawFace(p, QColor(0x4c, 0xd0, 0x4c), Mouth::Straight);
}
void CyanSad(QPainter& p) {
    DrawFace(p, QColor(0x3c, 0xe0, 0xf0), Mouth::Droop);
}
void PlainSmile(QPainter& p) {
    DrawFace(p, QColor(), Mouth::Smile);
}
void PlainNeutral(QPainter& p) {
    DrawFace(p, QColor(), Mouth::Straight);
}
void PlainSad(QPainter& p) {
    DrawFace(p, QColor(), Mouth::Droop);
}

// Drawn one pixel right of and below the centre: the tool button shows it shifted back by one.
void Disc(QPainter& p) {
    const QPointF centre(8.5, 8.5);
    // The sweep starts at 30 degrees and runs once around; its first and last stops share a colour
    // so that no seam shows where they meet.
    QConicalGradient sheen(centre, 30);
    sheen.setColorAt(0.0, QColor(0xc8, 0xcc, 0xd8));
    sheen.setColorAt(0.2, QColor(0x90, 0xc0, 0xff));
    sheen.setColorAt(0.35, QColor(0xf4, 0xf4, 0xf4));
    sheen.setColorAt(0.55, QColor(0xf0, 0xa8, 0xe0));
    sheen.setColorAt(0.7, QColor(0xb8, 0xbc, 0xc8));
    sheen.setColorAt(0.85, QColor(0xb0, 0xf0, 0xb0));
    sheen.setColorAt(1.0, QColor(0xc8, 0xcc, 0xd8));
    QPainterPath disc;
    disc.addEllipse(centre, 6.8, 6.8);
    // Under the path's default odd-even rule the inner circle cuts a hole in the outer one, and
    // the button shows through the middle of the disc.
    disc.addEllipse(centre, 1.4, 1.4);
    p.setPen(Line(Ink(QColor(0x38, 0x3c, 0x48))));
    p.setBrush(sheen);
    p.drawPath(disc);
    // This ring lies on the disc's sheen and not on the button face, so it skips Ink.
    p.setPen(Line(QColor(0x70, 0x74, 0x80), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 3.0, 3.0);
}

void FilledOval(QPainter& p) {
    p.setPen(Line(Ink(QColor(0x10, 0x50, 0x10))));
    p.setBrush(Fill(QColor(0x30, 0xc0, 0x40)));
    p.drawEllipse(QRectF(2.5, 4.5, 11, 7));
}

void EmptyOval(QPainter& p) {
    p.setPen(Line(Ink(kOutline)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 4.5, 11, 7));
}

// Drawn one pixel right of and below the centre, like the disc.
void Cross(QPainter& p) {
    p.setPen(Line(Ink(Qt::black), 2.4));
    p.drawLine(QPointF(4.5, 4.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 4.5), QPointF(4.5, 12.5));
}

void PencilWindow(QPainter& p) {
    p.setPen(Line(Ink(kOutline)));
    p.setBrush(Qt::white);
    // Edges on half coordinates let a pen of width 1 cover whole pixels at 1x: the left line at
    // 1.5 spans 1 to 2, and the title bar below can begin at exactly 2.
    p.drawRect(QRectF(1.5, 2.5, 10, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x40, 0xa0));
    p.drawRect(QRectF(2, 3, 9, 2.5));
    p.setPen(Line(QColor(0x90, 0x90, 0x90), 0.8));
    p.drawLine(QPointF(3.5, 8), QPointF(8, 8));
    p.drawLine(QPointF(3.5, 10.5), QPointF(6.5, 10.5));
    // The pencil lies across the window's lower right corner, its point down to the left.
    p.save();
    // From here the pencil is upright in its own coordinates, with its point at (0, 5). The turn
    // of 45 degrees takes that point to about (-3.5, 3.5), which lands near (8, 13) in the
    // picture.
    p.translate(11.5, 9.5);
    p.rotate(45);
    p.setPen(Line(Ink(QColor(0x40, 0x30, 0x10)), 0.8));
    p.setBrush(QColor(0xf0, 0xb8, 0x20));
    p.drawRect(QRectF(-1.6, -6.5, 3.2, 8.0));
    p.setBrush(QColor(0xf0, 0x90, 0xa0));
    p.drawRect(QRectF(-1.6, -7.8, 3.2, 1.3));
    p.setBrush(QColor(0xf0, 0xd8, 0xb0));
    p.drawPolygon(QPolygonF({QPointF(-1.6, 1.5), QPointF(1.6, 1.5), QPointF(0, 5.0)}));
    p.restore();
}

void DottedBox(QPainter& p) {
    // Built by hand because Line gives a solid pen, whose round caps would also swell the dots.
    QPen dots(Ink(QColor(0x70, 0x70, 0x70)), 1.0, Qt::DotLine);
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

void ExpandAll(QPainter& p) {
    DottedBox(p);
    p.setPen(Line(Ink(Qt::black), 1.4));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
}

// Repeats the box and the horizontal stroke of ExpandAll with the same numbers, so that the two
// pictures differ by the upright stroke alone; change both together.
void CollapseAll(QPainter& p) {
    DottedBox(p);
    p.setPen(Line(Ink(Qt::black), 1.4));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
}

// A little keyboard synthesiser with a MIDI socket on its panel.
void MidiDevice(QPainter& p) {
    p.setPen(Line(Ink(kOutline)));
    p.setBrush(QColor(0x50, 0x58, 0x68));
    p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x60, 0xe0, 0x60));
    p.drawRect(QRectF(2, 5, 3, 1.5));
    p.setBrush(QColor(0xd0, 0xd0, 0xd0));
    p.drawEllipse(QPointF(12.5, 5.8), 1.3, 1.3);
    // The keys sit on the device's own body, so their lines keep the plain outline colour.
    p.setPen(Line(kOutline, 0.6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 8, 13, 4.5));
    // Five dividers make six white keys of 13 / 6, about 2.17 wide: the first divider falls at
    // 3.67, the third at 8 and the last at 12.33.
    for (int key = 1; key < 6; ++key) {
        const double x = 1.5 + key * 13.0 / 6.0;
        p.drawLine(QPointF(x, 8), QPointF(x, 12.5));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Each black key is 1.2 wide and centred on a divider: 3.1 + 0.6 = 3.7 beside 3.67. The
    // divider at 8 has none, which gives the two pairs of a real keyboard.
    for (double x : {3.1, 5.3, 9.6, 11.8}) {
        p.drawRect(QRectF(x, 8, 1.2, 2.6));
    }
}

void Binoculars(QPainter& p) {
    p.setPen(Line(Ink(Qt::black), 0.9));
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawRoundedRect(QRectF(2, 3, 4.5, 7), 1, 1);
    p.drawRoundedRect(QRectF(9.5, 3, 4.5, 7), 1, 1);
    p.drawRect(QRectF(6.5, 5, 3, 2.5));
    // The round fronts come after the barrels and the bridge, to cover their lower ends.
    p.drawEllipse(QPointF(4.2, 11.2), 3.5, 3.5);
    p.drawEllipse(QPointF(11.8, 11.2), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x70, 0xb0, 0xf0));
    p.drawEllipse(QPointF(4.2, 11.2), 2.0, 2.0);
    p.drawEllipse(QPointF(11.8, 11.2), 2.0, 2.0);
    p.setBrush(Qt::white);
    // Both glints sit 0.7 up and left of their lens centres, as if lit from one side.
    p.drawEllipse(QPointF(3.5, 10.5), 0.6, 0.6);
    p.drawEllipse(QPointF(11.1, 10.5), 0.6, 0.6);
}

// A vertical arrow in a 16 x 16 box: its shaft at x, its head at the top or at the bottom.
void SlimArrow(QPainter& p, double x, bool up, const QColor& designed) {
    const QColor colour = Ink(designed);
    p.setPen(Line(colour, 1.6));
    // The shaft stops 1.5 short of the tip at either end, so its round cap, which adds 0.8, does
    // not blunt the point.
    p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double tip = up ? 1.0 : 15.0;
    const double base = up ? 6.0 : 10.0;
    p.drawPolygon(QPolygonF({QPointF(x, tip), QPointF(x - 3.2, base), QPointF(x + 3.2, base)}));
}

void Sort(QPainter& p) {
    // With heads reaching 3.2 to each side, the arrows span 1.3 to 7.7 and 8.3 to 14.7 and do not
    // touch.
    SlimArrow(p, 4.5, true, QColor(0x20, 0x40, 0xb0));
    SlimArrow(p, 11.5, false, QColor(0xc0, 0x30, 0x20));
}

void DrawPlay(QPainter& p, const QColor& colour) {
    // The edge is a darker shade of the same tint; Ink then moves it if that shade comes too close
    // to the face.
    p.setPen(Line(Ink(colour.darker(150))));
    p.setBrush(Fill(colour));
    p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(13, 8), QPointF(4.5, 13.5)}));
}

void DrawPause(QPainter& p, const QColor& colour) {
    p.setPen(Line(Ink(colour.darker(150))));
    p.setBrush(Fill(colour));
    p.drawRect(QRectF(3.5, 3.5, 3, 9));
    p.drawRect(QRectF(9.5, 3.5, 3, 9));
}

void DrawStop(QPainter& p, const QColor& colour) {
    p.setPen(Line(Ink(colour.darker(150))));
    p.setBrush(Fill(colour));
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

void DrawSkip(QPainter& p, bool forward) {
    p.setPen(Line(Ink(kAlbumGreen.darker(150))));
    p.setBrush(Fill(kAlbumGreen));
    if (forward) {
        p.drawPolygon(QPolygonF({QPointF(3.5, 3.5), QPointF(10.5, 8), QPointF(3.5, 12.5)}));
        p.drawRect(QRectF(10.5, 3.5, 2, 9));
    } else {
        // The forward shape mirrored by x to 16 - x: 3.5 becomes 12.5 and 10.5 becomes 5.5, so the
        // bar moves to 3.5 to 5.5. Edit both branches together.
        p.drawPolygon(QPolygonF({QPointF(12.5, 3.5), QPointF(5.5, 8), QPointF(12.5, 12.5)}));
        p.drawRect(QRectF(3.5, 3.5, 2, 9));
    }
}

// Returns a reference to a namespace constant, never to a temporary, which is what lets the play
// bar's drawings capture it by reference.
const QColor& Tint(PlayColour colour) {
    return colour == PlayColour::Album ? kAlbumGreen : kSingleBlue;
}

// A broad block arrow for moving albums and entries.
void DrawMoveArrow(QPainter& p, bool up) {
    QPolygonF arrow({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(10.5, 8), QPointF(10.5, 14.5),
                     QPointF(5.5, 14.5), QPointF(5.5, 8), QPointF(1.5, 8)});
    // The down arrow is the up arrow flipped about the middle: the tip goes from 1.5 to 14.5,
    // while the base of the head at 8 stays in place.
    if (!up) {
        for (QPointF& point : arrow) {
            point.setY(kDesignSize - point.y());
        }
    }
    p.setPen(Line(Ink(QColor(0x10, 0x30, 0x70))));
    p.setBrush(Fill(QColor(0x40, 0x80, 0xd8)));
    p.drawPolygon(arrow);
}

void UpArrow(QPainter& p) {
    DrawMoveArrow(p, true);
}
void DownArrow(QPainter& p) {
    DrawMoveArrow(p, false);
}

void Loudspeaker(QPainter& p) {
    p.setPen(Line(Ink(kOutline)));
    p.setBrush(QColor(0x60, 0x60, 0x68));
    p.drawPolygon(QPolygonF({QPointF(1.5, 5.5), QPointF(4.5, 5.5), QPointF(8.5, 2),
                             QPointF(8.5, 14), QPointF(4.5, 10.5), QPointF(1.5, 10.5)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(Line(Ink(QColor(0x20, 0x50, 0xb0)), 1.1));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at -50 and sweeping 100 gives a wave that opens evenly above and below the right-hand side.
    p.drawArc(QRectF(6.5, 5, 6, 6), -50 * 16, 100 * 16);
    p.drawArc(QRectF(5, 2.5, 10, 11), -50 * 16, 100 * 16);
}

void QuestionMark(QPainter& p) {
    const QColor blue = Ink(QColor(0x18, 0x4c, 0xc0));
    QPainterPath hook;
    hook.moveTo(4.6, 5.6);
    hook.cubicTo(4.6, 1.4, 11.6, 1.4, 11.6, 5.4);
    hook.cubicTo(11.6, 8.0, 8.2, 8.0, 8.2, 10.6);
    p.setPen(Line(blue, 2.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // The hook's round cap ends at 10.6 + 1.15 = 11.75 and the dot begins at 12.4, which leaves a
    // narrow gap between them; a wider pen would close it.
    p.drawEllipse(QPointF(8.2, 13.8), 1.4, 1.4);
}

void LightBulb(QPainter& p) {
    QPainterPath glass;
    glass.moveTo(6, 11);
    glass.cubicTo(6, 9, 3, 8.5, 3, 5.5);
    glass.cubicTo(3, 2.5, 5.4, 0.8, 8, 0.8);
    glass.cubicTo(10.6, 0.8, 13, 2.5, 13, 5.5);
    glass.cubicTo(13, 8.5, 10, 9, 10, 11);
    glass.closeSubpath();
    // The glow is centred up and left of the middle of the glass to look like a highlight. Both
    // stops go through Fill, so the whole gradient stands out from the face.
    QRadialGradient glow(QPointF(7, 4.5), 6);
    glow.setColorAt(0, Fill(QColor(0xff, 0xff, 0xd0)));
    glow.setColorAt(1, Fill(QColor(0xff, 0xd8, 0x20)));
    p.setPen(Line(Ink(QColor(0x80, 0x60, 0x10)), 0.9));
    p.setBrush(glow);
    p.drawPath(glass);
    p.setPen(Line(Ink(QColor(0x40, 0x40, 0x40)), 0.8));
    p.setBrush(QColor(0xa8, 0xa8, 0xb0));
    // The socket is drawn after the glass and starts at its neck, from x 6 to 10 at y 11, hiding
    // the closing line of the path.
    p.drawRect(QRectF(6, 11, 4, 3));
    p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
    p.setBrush(Ink(QColor(0x40, 0x40, 0x40)));
    p.drawRect(QRectF(7, 14, 2, 1.2));
}

// The message boxes' icons: a white sign on a round coloured badge, at any size.
void Badge(QPainter& p, const QColor& colour) {
    // Ink and Fill are left out here: the white signs are read against the badge, not against the
    // button face, so the colours stay the same in light and dark themes.
    QRadialGradient shade(QPointF(6.5, 5.5), 9);
    shade.setColorAt(0, colour.lighter(130));
    shade.setColorAt(1, colour);
    p.setPen(Line(colour.darker(160), 0.6));
    p.setBrush(shade);
    // Radius 7.4 plus half the pen, 0.3, reaches 7.7 from the centre and so stays inside the 16 x
    // 16 square.
    p.drawEllipse(QPointF(8, 8), 7.4, 7.4);
}

void QuestionBadge(QPainter& p) {
    Badge(p, QColor(0x28, 0x68, 0xd0));
    QPainterPath hook;
    hook.moveTo(5.4, 6.2);
    hook.cubicTo(5.4, 2.8, 10.6, 2.8, 10.6, 6.0);
    hook.cubicTo(10.6, 8.0, 8.0, 8.1, 8.0, 10.0);
    p.setPen(Line(Qt::white, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8.0, 12.4), 1.05, 1.05);
}

void ErrorBadge(QPainter& p) {
    Badge(p, QColor(0xd0, 0x30, 0x24));
    p.setPen(Line(Qt::white, 1.8));
    p.drawLine(QPointF(5.2, 5.2), QPointF(10.8, 10.8));
    p.drawLine(QPointF(10.8, 5.2), QPointF(5.2, 10.8));
}

// Paints a fixed list of icons through one painter. Each layer receives the mode and state of the
// button and draws itself at full size in a shifted copy of the box.
class LayeredEngine : public PaintedEngine {
public:
    using Layers = QList<ButtonGlyph::Layer>;
    explicit LayeredEngine(Layers layers) : layers_(std::move(layers)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const double scaleX = rect.width() / kDesignSize;
        const double scaleY = rect.height() / kDesignSize;
        painter->save();
        // Cuts off what an offset pushes out of the box. Intersecting keeps a clip the caller has
        // already set instead of replacing it.
        painter->setClipRect(rect, Qt::IntersectClip);
        for (const auto& [picture, offset] : layers_) {
            // Offsets scale with the box and are rounded to whole units: -1 becomes -2 in a box of
            // 32, and in a box of 20 the -1.25 becomes -1.
            const QPoint shift(qRound(offset.x() * scaleX), qRound(offset.y() * scaleY));
            picture.paint(painter, rect.translated(shift), Qt::AlignCenter, mode, state);
        }
        painter->restore();
    }
    QIconEngine* clone() const override { return new LayeredEngine(layers_); }

private:
    Layers layers_;
};

} // namespace

QIcon RatingFace(int rating) {
    switch (rating) {
    case 0:
        return Drawn(YellowSmile);
    case 1:
        return Drawn(GreenNeutral);
    case 2:
        return Drawn(CyanSad);
    // A null icon, which ButtonGlyph::Draw passes over, so an unknown rating adds no layer.
    default:
        return {};
    }
}

QIcon PlainRatingFace(int rating) {
    switch (rating) {
    case 0:
        return Drawn(PlainSmile);
    case 1:
        return Drawn(PlainNeutral);
    case 2:
        return Drawn(PlainSad);
    default:
        return {};
    }
}

QIcon AlbumPicture() {
    return Drawn(Disc);
}
QIcon FilledOvalPicture() {
    return Drawn(FilledOval);
}
QIcon EmptyOvalPicture() {
    return Drawn(EmptyOval);
}
QIcon CrossPicture() {
    return Drawn(Cross);
}
QIcon PencilWindowPicture() {
    return Drawn(PencilWindow);
}
QIcon ExpandAllPicture() {
    return Drawn(ExpandAll);
}
QIcon CollapseAllPicture() {
    return Drawn(CollapseAll);
}
QIcon MidiDevicePicture() {
    return Drawn(MidiDevice);
}
QIcon BinocularsPicture() {
    return Drawn(Binoculars);
}
QIcon SortPicture() {
    return Drawn(Sort);
}

QIcon PlayPicture(PlayColour colour) {
    // The lambda runs long after this call has returned. It captures the constant behind Tint and
    // not the parameter colour, which is gone by then.
    return Drawn([&tint = Tint(colour)](QPainter& p) { DrawPlay(p, tint); });
}
QIcon PausePicture(PlayColour colour) {
    return Drawn([&tint = Tint(colour)](QPainter& p) { DrawPause(p, tint); });
}
QIcon StopPicture(PlayColour colour) {
    return Drawn([&tint = Tint(colour)](QPainter& p) { DrawStop(p, tint); });
}
QIcon SkipBackPicture() {
    return Drawn([](QPainter& p) { DrawSkip(p, false); });
}
QIcon SkipForwardPicture() {
    return Drawn([](QPainter& p) { DrawSkip(p, true); });
}
QIcon UpArrowPicture() {
    return Drawn(UpArrow);
}
QIcon DownArrowPicture() {
    return Drawn(DownArrow);
}
QIcon LoudspeakerPicture() {
    return Drawn(Loudspeaker);
}
QIcon QuestionMarkPicture() {
    return Drawn(QuestionMark);
}
QIcon LightBulbPicture() {
    return Drawn(LightBulb);
}

QIcon QuestionBoxPicture() {
    return Drawn(QuestionBadge);
}
QIcon ErrorBoxPicture() {
    return Drawn(ErrorBadge);
}

// The position in the list is the rating, so the order must match the cases of RatingFace.
QList<QIcon> RatingFaces() {
    return {RatingFace(0), RatingFace(1), RatingFace(2)};
}
QList<QIcon> ToolPictures() {
    return {FilledOvalPicture(), EmptyOvalPicture(), CrossPicture(), PencilWindowPicture()};
}
QList<QIcon> AlbumTreePictures() {
    return {AlbumPicture()};
}
QList<QIcon> PlainFaceList() {
    return {PlainRatingFace(0), PlainRatingFace(1), PlainRatingFace(2)};
}

void ButtonGlyph::Reset() {
    layers_.clear();
}

void ButtonGlyph::Draw(const QIcon& picture, QPoint offset) {
    // Skipping null pictures keeps IsBlank true when nothing visible was added.
    if (!picture.isNull()) {
        layers_.append({picture, offset});
    }
}

// The engine gets its own copy of the layers, so a later Draw or Reset does not change an icon
// already handed out; callers have to fetch and set the picture again. Without layers the icon
// paints nothing.
QIcon ButtonGlyph::Picture() const {
    return QIcon(new LayeredEngine(layers_));
}

} // namespace velmo
