// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/record_properties_dialog.h"

#include "ui/speed_button.h"
#include "ui/start_shown_edit.h"

#include <QLabel>
#include <QPushButton>

namespace velmo {
namespace {

// Lets the user edit a record's title, artist and rating, collecting the result in MidiProp. The
// constructor draws plain faces on the rating buttons, and ShowRecord then fills the fields and
// lays the coloured face over one of them. A click on a face goes to ChooseRating, which stores
// the rating at once, while the texts are read only in AcceptEdits.
constexpr QPoint kFaceOffset(-1, -1);

} // namespace

// ratingButtons_ copies the three button pointers, and members are set up in declaration order, so
// it must stay declared after them.
RecordPropertiesDialog::RecordPropertiesDialog(QWidget* parent)
    : TModalDialog(QStringLiteral("データのプロパティ"), QSize(337, 298), parent),
      ratingLabel(AddLabel(QStringLiteral("評価"), {64, 88})),
      titleLabel(AddLabel(QStringLiteral("タイトル"), {40, 24})),
      artistLabel(AddLabel(QStringLiteral("アーティスト"), {16, 56})),
      fileLabel(AddLabel(QString(), {48, 144})), titleEdit(new StartShownEdit(this)),
      artistEdit(new StartShownEdit(this)), ratingButton0(new TSpeedButton(this)),
      ratingButton1(new TSpeedButton(this)), ratingButton2(new TSpeedButton(this)),
      okButton(AddPushButton(QStringLiteral("OK"), QRect(56, 216, 105, 33))),
      cancelButton(AddPushButton(QStringLiteral("キャンセル"), QRect(168, 216, 129, 33))),
      ratingButtons_{ratingButton0, ratingButton1, ratingButton2} {
    titleEdit->setGeometry(120, 24, 161, 26);
    artistEdit->setGeometry(120, 56, 161, 26);
    for (int rating = 0; rating < 3; ++rating) {
        TSpeedButton* button = ratingButtons_[rating];
        button->setGeometry(128 + 32 * rating, 88, 27, 27);
        connect(button, &TSpeedButton::clicked, this, [this, rating] { ChooseRating(rating); });
    }
    connect(okButton, &QPushButton::clicked, this, &RecordPropertiesDialog::AcceptEdits);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(kModalCancel); });

    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, titleEdit);
    setTabOrder(titleEdit, artistEdit);
    // Keyboard use starts on OK, the head of the tab order set above.
    okButton->setFocus();
    DrawPlainRatings();
}

// Adds a layer and clears none, so it expects the plain faces the constructor drew. The coloured
// face has the same outline and covers the plain one.
void RecordPropertiesDialog::MarkRating(int rating) {
    if (rating >= 0 && rating < 3) {
        DrawRatingPicture(rating, RatingFace(rating));
    }
}

void RecordPropertiesDialog::ShowRecord(const TMidiProp& record) {
    MarkRating(record.Rating);
    titleEdit->SetTextFromStart(QString::fromStdString(record.Title));
    artistEdit->SetTextFromStart(QString::fromStdString(record.Artist));
    // The library folder's separator leads the name, as in a path below that folder.
    fileLabel->setText(QStringLiteral("/") + QString::fromStdString(record.File));
    // The label was made with empty text, so its size has to follow the new name.
    fileLabel->adjustSize();
    MidiProp.Rating = record.Rating;
    MidiProp.File = record.File;
    // Artist is not preset, because AcceptEdits writes it in every case; Title is, because an
    // emptied title field falls back to it.
    MidiProp.Title = record.Title;
}

void RecordPropertiesDialog::DrawPlainRatings() {
    ResetRatingPictures();
    for (int rating = 0; rating < 3; ++rating) {
        DrawRatingPicture(rating, PlainRatingFace(rating));
    }
}

void RecordPropertiesDialog::ChooseRating(int rating) {
    MidiProp.Rating = rating;
    ResetRatingPictures();
    for (int other = 0; other < 3; ++other) {
        DrawRatingPicture(other, other == rating ? RatingFace(other) : PlainRatingFace(other));
    }
}

// Clearing a glyph does not touch the icon its button already holds, so the blank picture is set
// as well.
void RecordPropertiesDialog::ResetRatingPictures() {
    for (int rating = 0; rating < 3; ++rating) {
        ratingGlyphs_[rating].Reset();
        ratingButtons_[rating]->SetGlyph(ratingGlyphs_[rating].Picture());
    }
}

void RecordPropertiesDialog::DrawRatingPicture(int rating, const QIcon& face) {
    ratingGlyphs_[rating].Draw(face, kFaceOffset);
    ratingButtons_[rating]->SetGlyph(ratingGlyphs_[rating].Picture());
}

void RecordPropertiesDialog::AcceptEdits() {
    // An empty title leaves the record's old one in place, whereas an empty artist is stored as it
    // is.
    if (!titleEdit->text().isEmpty()) {
        MidiProp.Title = titleEdit->text().toStdString();
    }
    MidiProp.Artist = artistEdit->text().toStdString();
    done(kModalOk);
}

} // namespace velmo
