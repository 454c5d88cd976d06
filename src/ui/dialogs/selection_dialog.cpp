// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/selection_dialog.h"

#include "ui/dialogs/modal_block.h"
#include "ui/pictures/pictures.h"
#include "ui/window/panel.h"
#include "ui/window/rating_names.h"
#include "ui/window/speed_button.h"
#include "ui/window/start_shown_edit.h"

#include <QLabel>
#include <QPushButton>

namespace velmo {

SelectionDialog::SelectionDialog(Prompter& messages, QWidget* parent)
    : TModalDialog(QStringLiteral("選択"), QSize(475, 260), parent),
      ratingLabel(AddLabel(QStringLiteral("評価"), {40, 32})),
      artistLabel(AddLabel(QStringLiteral("アーティスト"), {40, 72})),
      titleLabel(AddLabel(QStringLiteral("タイトル"), {40, 112})),
      ratingGroup(new TPanel(QAccessible::Grouping, this)),
      ratingToggle0(new TSpeedButton(ratingGroup)), ratingToggle1(new TSpeedButton(ratingGroup)),
      ratingToggle2(new TSpeedButton(ratingGroup)), artistEdit(new StartShownEdit(this)),
      titleEdit(new StartShownEdit(this)),
      selectButton(AddPushButton(QStringLiteral("選択"), QRect(200, 184, 105, 33))),
      cancelButton(AddPushButton(QStringLiteral("キャンセル"), QRect(328, 184, 105, 33))),
      messages_(messages), toggles_{ratingToggle0, ratingToggle1, ratingToggle2} {
    const QList<QIcon> faces = RatingFaces();
    // The group only names the toggles; it has no frame of its own.
    ratingGroup->setGeometry(146, 32, 2 * 24 + 25, 25);
    ratingGroup->setAccessibleName(ratingLabel->text());
    for (int rating = 0; rating < 3; ++rating) {
        TSpeedButton* toggle = toggles_[rating];
        toggle->setGeometry(24 * rating, 0, 25, 25);
        // Each toggle stands alone: a click presses it when up and releases it when down.
        toggle->setCheckable(true);
        toggle->setChecked(true);
        ButtonGlyph glyph;
        glyph.Draw(faces[rating], QPoint(0, 0));
        toggle->SetGlyph(glyph.Picture());
        connect(toggle, &TSpeedButton::clicked, this,
                [this, rating] { KeepOneRatingPressed(rating); });
        // Its own name: a label's would stand for it in a screen reader.
        toggle->setAccessibleName(RatingName(rating));
        toggle->setAccessibleDescription(ratingLabel->text());
    }
    artistLabel->setBuddy(artistEdit);
    titleLabel->setBuddy(titleEdit);
    artistEdit->setGeometry(152, 72, 209, 26);
    titleEdit->setGeometry(152, 104, 209, 26);
    connect(selectButton, &QPushButton::clicked, this, &SelectionDialog::AcceptSelection);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(kModalCancel); });

    setTabOrder(selectButton, cancelButton);
    setTabOrder(cancelButton, artistEdit);
    setTabOrder(artistEdit, titleEdit);
    setTabOrder(titleEdit, ratingToggle0);
    setTabOrder(ratingToggle0, ratingToggle1);
    setTabOrder(ratingToggle1, ratingToggle2);
    selectButton->setFocus();
}

void SelectionDialog::KeepOneRatingPressed(int rating) {
    // Pressed through a screen reader while the message below is open: undone, so that no
    // second message opens over it.
    if (BlockedByModal(*this)) {
        toggles_[rating]->setChecked(!toggles_[rating]->isChecked());
        return;
    }
    for (int other = 0; other < 3; ++other) {
        if (other != rating && toggles_[other]->isChecked()) {
            return;
        }
    }
    messages_.ShowMessage("すべてを解除することは出来ません。");
    toggles_[rating]->setChecked(true);
}

void SelectionDialog::AcceptSelection() {
    for (int rating = 0; rating < 3; ++rating) {
        RatingFlags[rating] = toggles_[rating]->isChecked();
    }
    ArtistText = artistEdit->text().toStdString();
    TitleText = titleEdit->text().toStdString();
    done(kModalOk);
}

} // namespace velmo
