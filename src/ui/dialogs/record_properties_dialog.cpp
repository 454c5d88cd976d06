// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/record_properties_dialog.h"

#include "ui/window/panel.h"
#include "ui/window/rating_names.h"
#include "ui/window/speed_button.h"
#include "ui/window/start_shown_edit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace velmo {
namespace {

// Plain and chosen faces are drawn with the same offset, so that a chosen face lands exactly on
// the plain one it covers.
constexpr QPoint kFaceOffset(-1, -1);

} // namespace

// Members are initialised in the order the class declares them: ratingGroup must come before the
// buttons it is parent to, and ratingButtons_ after the three pointers it copies.
RecordPropertiesDialog::RecordPropertiesDialog(QWidget* parent)
    : TModalDialog(QStringLiteral("データのプロパティ"), QSize(337, 298), parent),
      ratingLabel(AddLabel(QStringLiteral("評価"), {64, 88})),
      titleLabel(AddLabel(QStringLiteral("タイトル"), {40, 24})),
      artistLabel(AddLabel(QStringLiteral("アーティスト"), {16, 56})),
      fileLabel(AddLabel(QString(), {48, 144})), titleEdit(new StartShownEdit(this)),
      artistEdit(new StartShownEdit(this)), ratingGroup(new TPanel(QAccessible::Grouping, this)),
      ratingButton0(new TSpeedButton(ratingGroup)), ratingButton1(new TSpeedButton(ratingGroup)),
      ratingButton2(new TSpeedButton(ratingGroup)),
      okButton(AddPushButton(QStringLiteral("OK"), QRect(56, 216, 105, 33))),
      cancelButton(AddPushButton(QStringLiteral("キャンセル"), QRect(168, 216, 129, 33))),
      ratingButtons_{ratingButton0, ratingButton1, ratingButton2} {
    titleEdit->setGeometry(120, 24, 161, 26);
    artistEdit->setGeometry(120, 56, 161, 26);
    // The group only names the faces; it has no frame of its own.
    ratingGroup->setGeometry(128, 88, 2 * 32 + 27, 27);
    ratingGroup->setAccessibleName(ratingLabel->text());
    for (int rating = 0; rating < 3; ++rating) {
        TSpeedButton* button = ratingButtons_[rating];
        // The faces start at 0, 32 and 64, so the last ends at 64 + 27 = 91, the width given to
        // the group.
        button->setGeometry(32 * rating, 0, 27, 27);
        connect(button, &TSpeedButton::clicked, this, [this, rating] { ChooseRating(rating); });
        button->setAccessibleName(RatingName(rating));
        // The filter sees a face's key presses before the button does, which lets eventFilter take
        // over the arrow keys.
        button->installEventFilter(this);
    }
    titleLabel->setBuddy(titleEdit);
    artistLabel->setBuddy(artistEdit);
    connect(okButton, &QPushButton::clicked, this, &RecordPropertiesDialog::AcceptEdits);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(kModalCancel); });

    // Each call puts its second widget right behind its first, so the chain has to be built from
    // front to back.
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, titleEdit);
    setTabOrder(titleEdit, artistEdit);
    setTabOrder(artistEdit, ratingButton0);
    setTabOrder(ratingButton0, ratingButton1);
    setTabOrder(ratingButton1, ratingButton2);
    // With the focus here, Return presses OK at once, through the base class's handling of a
    // focused button.
    okButton->setFocus();
    DrawPlainRatings();
    // -1 matches no face, so none is reported as chosen until a record is shown or a face is
    // pressed.
    ExposeChosenRating(-1);
}

// The arrow keys on a face choose its neighbour and move there, as in a group of radio buttons.
bool RecordPropertiesDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto face = std::find(ratingButtons_.begin(), ratingButtons_.end(), watched);
    if (face == ratingButtons_.end() || event->type() != QEvent::KeyPress) {
        return TModalDialog::eventFilter(watched, event);
    }
    // A face's position in ratingButtons_ is its rating.
    const int rating = static_cast<int>(face - ratingButtons_.begin());
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        return TModalDialog::eventFilter(watched, event);
    }
    // The ends do not wrap: Left on face 0 gives -1, clamped to 0, and chooses face 0 again.
    const int next = std::clamp(rating + step, 0, 2);
    ratingButtons_[next]->setFocus(Qt::TabFocusReason);
    ChooseRating(next);
    // Swallowing the key keeps the button's own arrow handling from moving the focus a second
    // time.
    return true;
}

// A screen reader hears the faces as radio buttons, the chosen one checked; the pictures alone
// show it to the eye.
void RecordPropertiesDialog::ExposeChosenRating(int chosen) {
    for (int rating = 0; rating < 3; ++rating) {
        ratingButtons_[rating]->SetChosen(rating == chosen);
    }
}

// Only this one button is redrawn, so it counts on the plain faces the constructor drew; a face
// marked earlier would keep its chosen picture. ChooseRating is the one that redraws all three.
void RecordPropertiesDialog::MarkRating(int rating) {
    if (rating >= 0 && rating < 3) {
        DrawRatingPicture(rating, RatingFace(rating));
        ExposeChosenRating(rating);
    }
}

void RecordPropertiesDialog::ShowRecord(const TMidiProp& record) {
    MarkRating(record.Rating);
    titleEdit->SetTextFromStart(QString::fromStdString(record.Title));
    artistEdit->SetTextFromStart(QString::fromStdString(record.Artist));
    // The library folder's separator leads the name, as in a path below that folder.
    fileLabel->setText(QStringLiteral("/") + QString::fromStdString(record.File));
    fileLabel->adjustSize();
    // The title is preset because AcceptEdits keeps it when the field is left empty. The artist
    // needs no preset, as AcceptEdits always takes it from its field.
    MidiProp.Rating = record.Rating;
    MidiProp.File = record.File;
    MidiProp.Title = record.Title;
}

void RecordPropertiesDialog::DrawPlainRatings() {
    ResetRatingPictures();
    for (int rating = 0; rating < 3; ++rating) {
        DrawRatingPicture(rating, PlainRatingFace(rating));
    }
}

// Serves both clicks and arrow keys. The rating goes into MidiProp at once, not on OK, so the
// caller must ignore MidiProp after a cancel. For rating 1 the faces drawn are plain 0, chosen 1,
// plain 2.
void RecordPropertiesDialog::ChooseRating(int rating) {
    MidiProp.Rating = rating;
    ExposeChosenRating(rating);
    ResetRatingPictures();
    for (int other = 0; other < 3; ++other) {
        DrawRatingPicture(other, other == rating ? RatingFace(other) : PlainRatingFace(other));
    }
}

// Drawing adds to what a glyph already holds, so a full redraw starts here; otherwise the old
// chosen face would remain under the new plain one.
void RecordPropertiesDialog::ResetRatingPictures() {
    for (int rating = 0; rating < 3; ++rating) {
        ratingGlyphs_[rating].Reset();
        ratingButtons_[rating]->SetGlyph(ratingGlyphs_[rating].Picture());
    }
}

void RecordPropertiesDialog::DrawRatingPicture(int rating, const QIcon& face) {
    ratingGlyphs_[rating].Draw(face, kFaceOffset);
    // The button is given the picture again after each drawing, so that it shows the new state.
    ratingButtons_[rating]->SetGlyph(ratingGlyphs_[rating].Picture());
}

// An emptied title leaves the one ShowRecord preset, while an emptied artist is stored as empty.
void RecordPropertiesDialog::AcceptEdits() {
    if (!titleEdit->text().isEmpty()) {
        MidiProp.Title = titleEdit->text().toStdString();
    }
    MidiProp.Artist = artistEdit->text().toStdString();
    done(kModalOk);
}

} // namespace velmo
