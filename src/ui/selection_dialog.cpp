/*
 * Asks which ratings, artist and title to select by. The ratings are toggles that start pressed,
 * and ToggleClick keeps at least one of them down. Button1Click copies the choices into
 * RatingFlags, ArtistText and TitleText before closing with kModalOk; cancelling leaves those
 * members untouched.
 */
#include "ui/selection_dialog.h"

#include "ui/pictures.h"
#include "ui/speed_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo {

TSelectF::TSelectF(Prompter& messages, QWidget* parent)
    : TModalDialog(QStringLiteral("選択"), QSize(475, 260), parent),
      Label1(AddLabel(QStringLiteral("評価"), {40, 32})),
      Label2(AddLabel(QStringLiteral("アーティスト"), {40, 72})),
      Label3(AddLabel(QStringLiteral("タイトル"), {40, 112})), SpeedButton4(new TSpeedButton(this)),
      SpeedButton5(new TSpeedButton(this)), SpeedButton6(new TSpeedButton(this)),
      Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)),
      Button1(AddPushButton(QStringLiteral("選択"), QRect(200, 184, 105, 33))),
      Button2(AddPushButton(QStringLiteral("キャンセル"), QRect(328, 184, 105, 33))),
      messages_(messages), toggles_{SpeedButton4, SpeedButton5, SpeedButton6} {
    const QList<QIcon> faces = ImageList1();
    for (int rating = 0; rating < 3; ++rating) {
        TSpeedButton* toggle = toggles_[rating];
        toggle->setGeometry(146 + 24 * rating, 32, 25, 25);
        // Each toggle stands alone: a click presses it when up and releases it when down.
        toggle->setCheckable(true);
        toggle->setChecked(true);
        ButtonGlyph glyph;
        // The list index is the rating, so the image list must hold at least three faces.
        glyph.Draw(faces[rating], QPoint(0, 0));
        toggle->SetGlyph(glyph.Picture());
        connect(toggle, &TSpeedButton::clicked, this, [this, rating] { ToggleClick(rating); });
    }
    Edit1->setGeometry(152, 72, 209, 26);
    Edit2->setGeometry(152, 104, 209, 26);
    connect(Button1, &QPushButton::clicked, this, &TSelectF::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(kModalCancel); });

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Edit2);
    Button1->setFocus();
}

// Runs after the click has changed the toggle. If another one is still pressed nothing needs
// doing; otherwise this click released the last one, and it is pressed again after the message.
void TSelectF::ToggleClick(int rating) {
    for (int other = 0; other < 3; ++other) {
        if (other != rating && toggles_[other]->isChecked()) {
            return;
        }
    }
    messages_.ShowMessage("すべてを解除することは出来ません。");
    // setChecked does not emit clicked, so this does not call ToggleClick again.
    toggles_[rating]->setChecked(true);
}

void TSelectF::Button1Click() {
    for (int rating = 0; rating < 3; ++rating) {
        RatingFlags[rating] = toggles_[rating]->isChecked();
    }
    // Empty texts are passed on as they are.
    ArtistText = Edit1->text().toStdString();
    TitleText = Edit2->text().toStdString();
    done(kModalOk);
}

} // namespace velmo
