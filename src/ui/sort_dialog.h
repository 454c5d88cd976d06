#pragma once

#include "ui/modal_dialog.h"

#include <cstdint>

class QFrame;
class QPushButton;
class QRadioButton;

namespace velmo {

// "並べ替え": the key (title, rating or artist) and the direction of the library's order. The
// values are read back when it ended with kModalOk.
class TSortF : public TModalDialog {
    Q_OBJECT

public:
    explicit TSortF(QWidget* parent = nullptr);

    std::int32_t SortKey = 0;
    bool Ascending = false;

    QFrame* Panel1;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton1;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void Button1Click();
};

} // namespace velmo
