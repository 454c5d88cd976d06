// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/sort_dialog.h"

#include "library/ordering.h"
#include "ui/window/panel.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace velmo {
namespace {

QRadioButton* PlacedRadioButton(const QString& text, QRect place, QWidget* parent) {
    auto* button = new QRadioButton(text, parent);
    button->setGeometry(place);
    return button;
}

// Buttons that only share a parent would group with every radio button below that parent, the
// panel's included; explicit groups keep the key and the direction apart. A group is one tab
// stop, its checked button: Qt keeps it so after each click, this sets it up at the start.
void Group(QWidget* owner, std::initializer_list<QRadioButton*> buttons) {
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* button : buttons) {
        group->addButton(button);
        button->setFocusPolicy(button->isChecked()
                                   ? Qt::StrongFocus
                                   : Qt::FocusPolicy(Qt::StrongFocus & ~Qt::TabFocus));
    }
}

} // namespace

SortDialog::SortDialog(QWidget* parent)
    : TModalDialog(QStringLiteral("並べ替え"), QSize(352, 260), parent),
      keyPanel(new TPanel(QAccessible::Grouping, this)),
      titleKeyButton(PlacedRadioButton(QStringLiteral("タイトル"), {16, 16, 97, 25}, keyPanel)),
      ratingKeyButton(PlacedRadioButton(QStringLiteral("評価"), {16, 56, 65, 33}, keyPanel)),
      artistKeyButton(
          PlacedRadioButton(QStringLiteral("アーティスト"), {16, 104, 121, 25}, keyPanel)),
      directionPanel(new TPanel(QAccessible::Grouping, this)),
      ascendingButton(PlacedRadioButton(QStringLiteral("昇順"), {0, 0, 81, 33}, directionPanel)),
      descendingButton(PlacedRadioButton(QStringLiteral("降順"), {0, 56, 81, 25}, directionPanel)),
      okButton(AddPushButton(QStringLiteral("OK"), QRect(64, 184, 105, 33))),
      cancelButton(AddPushButton(QStringLiteral("Cancel"), QRect(200, 184, 105, 33))) {
    keyPanel->setGeometry(8, 16, 161, 145);
    keyPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The panel's caption is one ideographic space, centred behind its buttons.
    auto* caption = new QLabel(QStringLiteral("　"), keyPanel);
    caption->setGeometry(keyPanel->rect());
    caption->setAlignment(Qt::AlignCenter);
    caption->lower();
    keyPanel->setAccessibleName(QStringLiteral("並べ替えの基準"));
    caption->setAccessibleName(keyPanel->accessibleName());
    directionPanel->setGeometry(208, 64, 81, 56 + 25);
    directionPanel->setAccessibleName(QStringLiteral("並べ替えの順序"));
    titleKeyButton->setChecked(true);
    ascendingButton->setChecked(true);
    Group(this, {titleKeyButton, ratingKeyButton, artistKeyButton});
    Group(this, {ascendingButton, descendingButton});

    connect(okButton, &QPushButton::clicked, this, &SortDialog::AcceptOrder);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(kModalCancel); });

    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, descendingButton);
    setTabOrder(descendingButton, ascendingButton);
    setTabOrder(ascendingButton, titleKeyButton);
    setTabOrder(titleKeyButton, ratingKeyButton);
    setTabOrder(ratingKeyButton, artistKeyButton);
    okButton->setFocus();
}

void SortDialog::AcceptOrder() {
    if (ratingKeyButton->isChecked()) {
        SortKey = kSortByRating;
    } else if (artistKeyButton->isChecked()) {
        SortKey = kSortByArtist;
    } else if (titleKeyButton->isChecked()) {
        SortKey = kSortByTitle;
    }
    Ascending = !descendingButton->isChecked();
    done(kModalOk);
}

} // namespace velmo
