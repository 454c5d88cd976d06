// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QList>
#include <QPoint>

namespace velmo {

// Every picture is 16 x 16 design pixels, drawn with QPainter at whatever size and device pixel
// ratio it is asked for, so it stays crisp on high-resolution screens. Lines drawn straight onto
// the button face take the colour that stands out from the palette's face, light or dark.

// The rating faces as the record list shows them: 0 a yellow smiling face, 1 a green neutral
// face, 2 a cyan sad face. Any other rating gives a null icon.
QIcon RatingFace(int rating);
// The same faces in the plain look of the properties dialog: black outlines only.
QIcon PlainRatingFace(int rating);

QIcon AlbumPicture();        // a disc
QIcon FilledOvalPicture();   // a green-filled oval: select records
QIcon EmptyOvalPicture();    // an empty oval: show all
QIcon CrossPicture();        // a black cross: delete
QIcon PencilWindowPicture(); // a window with a pencil: properties
QIcon ExpandAllPicture();    // a plus sign in a dotted box
QIcon CollapseAllPicture();  // a minus sign in a dotted box
QIcon MidiDevicePicture();   // a small MIDI device: add MIDI files
QIcon BinocularsPicture();   // album search
QIcon SortPicture();         // an up arrow beside a down arrow

// The play bar: green for album play, blue for single play.
enum class PlayColour { Album, Single };
QIcon PlayPicture(PlayColour colour);
QIcon PausePicture(PlayColour colour);
QIcon StopPicture(PlayColour colour);
QIcon SkipBackPicture();    // green
QIcon SkipForwardPicture(); // green
QIcon UpArrowPicture();
QIcon DownArrowPicture();
QIcon LoudspeakerPicture();
QIcon QuestionMarkPicture();
QIcon LightBulbPicture();

// The icons of the confirmation box and of the error box.
QIcon QuestionBoxPicture();
QIcon ErrorBoxPicture();

// The image lists of the main window and of the properties dialog, in index order.
QList<QIcon> RatingFaces();
QList<QIcon> ToolPictures();      // filled oval, empty oval, cross, pencil window
QList<QIcon> AlbumTreePictures(); // the album picture; the button set-up appends the three faces
QList<QIcon> PlainFaceList();     // the properties dialog's own list: the three plain faces

// A button's 16 x 16 picture built by drawing image-list pictures into it, each at an offset in
// design pixels. What falls outside the 16 x 16 box is cut off; transparent parts stay blank.
class ButtonGlyph {
public:
    // Makes the picture blank again.
    void Reset();
    // Draws picture over what is already there, its top-left corner at offset.
    void Draw(const QIcon& picture, QPoint offset);
    bool IsBlank() const { return layers_.isEmpty(); }
    QIcon Picture() const;

    struct Layer {
        QIcon picture;
        QPoint offset;
    };

private:
    QList<Layer> layers_;
};

} // namespace velmo
