// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_prop.h"
#include "ui/dialogs/modal_dialog.h"
#include "ui/pictures/pictures.h"
#include "ui/window/panel.h"
#include "ui/window/start_shown_edit.h"

#include <array>

class QLabel;
class QPushButton;

namespace velmo {

class TSpeedButton;

// "データのプロパティ": edits one record's title, artist and rating and shows its file name.
// The caller fills it, runs it and reads MidiProp back when it ended with kModalOk. Tab reaches
// the faces after the fields; Space, Return or an arrow key chooses one.
class RecordPropertiesDialog : public TModalDialog {
    Q_OBJECT

public:
    explicit RecordPropertiesDialog(QWidget* parent = nullptr);

    // Draws the chosen face of rating over the plain one on its button; any other value marks
    // no button.
    void MarkRating(int rating);
    // Fills the dialog for a record as ReadMidiData gave it: its rating marked, its title, artist
    // and file name shown, and MidiProp preset with its rating, file and title.
    void ShowRecord(const TMidiProp& record);

    TMidiProp MidiProp{0, {}, {}, {}, 0};

    QLabel* ratingLabel;
    QLabel* titleLabel;
    QLabel* artistLabel;
    QLabel* fileLabel;
    StartShownEdit* titleEdit;
    StartShownEdit* artistEdit;
    // The three faces, known to screen readers as the radio group "評価".
    TPanel* ratingGroup;
    TSpeedButton* ratingButton0;
    TSpeedButton* ratingButton1;
    TSpeedButton* ratingButton2;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ExposeChosenRating(int chosen);
    void DrawPlainRatings();
    void ChooseRating(int rating);
    void ResetRatingPictures();
    void DrawRatingPicture(int rating, const QIcon& face);
    void AcceptEdits();

    std::array<TSpeedButton*, 3> ratingButtons_;
    std::array<ButtonGlyph, 3> ratingGlyphs_;
};

} // namespace velmo
