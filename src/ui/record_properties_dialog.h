#pragma once

#include "library/midi_prop.h"
#include "ui/modal_dialog.h"
#include "ui/pictures.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo {

class TSpeedButton;

// "データのプロパティ": edits one record's title, artist and rating and shows its file name.
// The caller fills it, runs it and reads MidiProp back when it ended with kModalOk.
class TItemPF : public TModalDialog {
    Q_OBJECT

public:
    explicit TItemPF(QWidget* parent = nullptr);

    // Draws the chosen face of rating over the plain one on its button; any other value marks
    // no button.
    void MarkRating(int rating);
    // Fills the dialog for a record as ReadMidiData gave it: its rating marked, its title, artist
    // and file name shown, and MidiProp preset with its rating, file and title.
    void ShowRecord(const TMidiProp& record);

    TMidiProp MidiProp{0, {}, {}, {}, 0};

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* SpeedButton3;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void FormCreate();
    void ChooseRating(int rating);
    void ResetRatingPictures();
    void DrawRatingPicture(int rating, const QIcon& face);
    void Button1Click();

    std::array<TSpeedButton*, 3> ratingButtons_;
    std::array<ButtonGlyph, 3> ratingGlyphs_;
};

} // namespace velmo
