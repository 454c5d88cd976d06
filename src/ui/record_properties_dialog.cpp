#include "ui/record_properties_dialog.h"

#include "ui/speed_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo {
namespace {

constexpr QPoint kFaceOffset(-1, -1);

} // namespace

TItemPF::TItemPF(QWidget* parent)
    : TModalDialog(QStringLiteral("データのプロパティ"), QSize(337, 298), parent),
      Label1(AddLabel(QStringLiteral("評価"), {64, 88})),
      Label2(AddLabel(QStringLiteral("タイトル"), {40, 24})),
      Label3(AddLabel(QStringLiteral("アーティスト"), {16, 56})),
      Label4(AddLabel(QString(), {48, 144})), Edit1(new QLineEdit(this)),
      Edit2(new QLineEdit(this)), SpeedButton1(new TSpeedButton(this)),
      SpeedButton2(new TSpeedButton(this)), SpeedButton3(new TSpeedButton(this)),
      Button1(AddPushButton(QStringLiteral("OK"), QRect(56, 216, 105, 33))),
      Button2(AddPushButton(QStringLiteral("キャンセル"), QRect(168, 216, 129, 33))),
      ratingButtons_{SpeedButton1, SpeedButton2, SpeedButton3} {
    Edit1->setGeometry(120, 24, 161, 26);
    Edit2->setGeometry(120, 56, 161, 26);
    for (int rating = 0; rating < 3; ++rating) {
        TSpeedButton* button = ratingButtons_[rating];
        button->setGeometry(128 + 32 * rating, 88, 27, 27);
        connect(button, &TSpeedButton::clicked, this, [this, rating] { ChooseRating(rating); });
    }
    connect(Button1, &QPushButton::clicked, this, &TItemPF::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(kModalCancel); });

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Edit2);
    Button1->setFocus();
    FormCreate();
}

void TItemPF::MarkRating(int rating) {
    if (rating >= 0 && rating < 3) {
        DrawRatingPicture(rating, RatingFace(rating));
    }
}

void TItemPF::ShowRecord(const TMidiProp& record) {
    MarkRating(record.Rating);
    Edit1->setText(QString::fromStdString(record.Title));
    Edit2->setText(QString::fromStdString(record.Artist));
    // The library folder's separator leads the name, as in a path below that folder.
    Label4->setText(QStringLiteral("/") + QString::fromStdString(record.File));
    Label4->adjustSize();
    MidiProp.Rating = record.Rating;
    MidiProp.File = record.File;
    MidiProp.Title = record.Title;
}

void TItemPF::FormCreate() {
    ResetRatingPictures();
    for (int rating = 0; rating < 3; ++rating) {
        DrawRatingPicture(rating, PlainRatingFace(rating));
    }
}

void TItemPF::ChooseRating(int rating) {
    MidiProp.Rating = rating;
    ResetRatingPictures();
    for (int other = 0; other < 3; ++other) {
        DrawRatingPicture(other, other == rating ? RatingFace(other) : PlainRatingFace(other));
    }
}

void TItemPF::ResetRatingPictures() {
    for (int rating = 0; rating < 3; ++rating) {
        ratingGlyphs_[rating].Reset();
        ratingButtons_[rating]->SetGlyph(ratingGlyphs_[rating].Picture());
    }
}

void TItemPF::DrawRatingPicture(int rating, const QIcon& face) {
    ratingGlyphs_[rating].Draw(face, kFaceOffset);
    ratingButtons_[rating]->SetGlyph(ratingGlyphs_[rating].Picture());
}

void TItemPF::Button1Click() {
    if (!Edit1->text().isEmpty()) {
        MidiProp.Title = Edit1->text().toStdString();
    }
    MidiProp.Artist = Edit2->text().toStdString();
    done(kModalOk);
}

} // namespace velmo
