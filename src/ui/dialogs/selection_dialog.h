// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/prompter.h"
#include "ui/dialogs/modal_dialog.h"
#include "ui/window/panel.h"
#include "ui/window/start_shown_edit.h"

#include <array>
#include <string>

class QLabel;
class QPushButton;

namespace velmo {

class TSpeedButton;

// "選択": which records the list shows, by rating (three independent toggles, at least one of
// which stays pressed), by a piece of the artist and by a piece of the title. The values are
// read back when it ended with kModalOk.
class SelectionDialog : public TModalDialog {
    Q_OBJECT

public:
    // messages shows the refusal to release the last toggle.
    explicit SelectionDialog(Prompter& messages, QWidget* parent = nullptr);

    std::array<bool, 3> RatingFlags{};
    std::string ArtistText;
    std::string TitleText;

    QLabel* ratingLabel;
    QLabel* artistLabel;
    QLabel* titleLabel;
    // The three toggles, known to screen readers as the group "評価".
    TPanel* ratingGroup;
    TSpeedButton* ratingToggle0;
    TSpeedButton* ratingToggle1;
    TSpeedButton* ratingToggle2;
    StartShownEdit* artistEdit;
    StartShownEdit* titleEdit;
    QPushButton* selectButton;
    QPushButton* cancelButton;

private:
    void KeepOneRatingPressed(int rating);
    void AcceptSelection();

    Prompter& messages_;
    std::array<TSpeedButton*, 3> toggles_;
};

} // namespace velmo
