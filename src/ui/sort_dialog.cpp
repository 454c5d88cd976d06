#include "ui/sort_dialog.h"

#include "library/ordering.h"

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

TSortF::TSortF(QWidget* parent)
    : TModalDialog(QStringLiteral("並べ替え"), QSize(352, 260), parent), Panel1(new QFrame(this)),
      RadioButton5(PlacedRadioButton(QStringLiteral("タイトル"), {16, 16, 97, 25}, Panel1)),
      RadioButton3(PlacedRadioButton(QStringLiteral("評価"), {16, 56, 65, 33}, Panel1)),
      RadioButton4(PlacedRadioButton(QStringLiteral("アーティスト"), {16, 104, 121, 25}, Panel1)),
      RadioButton2(PlacedRadioButton(QStringLiteral("昇順"), {208, 64, 81, 33}, this)),
      RadioButton1(PlacedRadioButton(QStringLiteral("降順"), {208, 120, 81, 25}, this)),
      Button1(AddPushButton(QStringLiteral("OK"), QRect(64, 184, 105, 33))),
      Button2(AddPushButton(QStringLiteral("Cancel"), QRect(200, 184, 105, 33))) {
    Panel1->setGeometry(8, 16, 161, 145);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The panel's caption is one ideographic space, centred behind its buttons.
    auto* caption = new QLabel(QStringLiteral("　"), Panel1);
    caption->setGeometry(Panel1->rect());
    caption->setAlignment(Qt::AlignCenter);
    caption->lower();
    RadioButton5->setChecked(true);
    RadioButton2->setChecked(true);
    Group(this, {RadioButton5, RadioButton3, RadioButton4});
    Group(this, {RadioButton2, RadioButton1});

    connect(Button1, &QPushButton::clicked, this, &TSortF::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(kModalCancel); });

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton5);
    setTabOrder(RadioButton5, RadioButton3);
    setTabOrder(RadioButton3, RadioButton4);
    Button1->setFocus();
}

void TSortF::Button1Click() {
    if (RadioButton3->isChecked()) {
        SortKey = kSortByRating;
    } else if (RadioButton4->isChecked()) {
        SortKey = kSortByArtist;
    } else if (RadioButton5->isChecked()) {
        SortKey = kSortByTitle;
    }
    Ascending = !RadioButton1->isChecked();
    done(kModalOk);
}

} // namespace velmo
