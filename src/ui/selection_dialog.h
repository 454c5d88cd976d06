#pragma once

#include "ui/modal_dialog.h"
#include "ui/prompter.h"

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo {

class TSpeedButton;

// "選択": which records the list shows, by rating (three independent toggles, at least one of
// which stays pressed), by a piece of the artist and by a piece of the title. The values are
// read back when it ended with kModalOk.
class TSelectF : public TModalDialog {
    Q_OBJECT

public:
    // messages shows the refusal to release the last toggle.
    explicit TSelectF(Prompter& messages, QWidget* parent = nullptr);

    std::array<bool, 3> RatingFlags{};
    std::string ArtistText;
    std::string TitleText;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void ToggleClick(int rating);
    void Button1Click();

    Prompter& messages_;
    std::array<TSpeedButton*, 3> toggles_;
};

} // namespace velmo
