// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_prop.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmo {

// What the selection dialog answers: the ratings to show (index = rating) and the texts to look
// for in the artist and the title, empty for no condition.
struct TSelection {
    std::array<bool, 3> RatingFlags{true, true, true};
    std::string ArtistText;
    std::string TitleText;

    friend bool operator==(const TSelection&, const TSelection&) = default;
};

// What the sort dialog answers: SortKey 0 rating, 1 artist, 2 title.
struct TSortChoice {
    std::int32_t SortKey = 2;
    bool Ascending = true;

    friend bool operator==(const TSortChoice&, const TSortChoice&) = default;
};

// The answers to a replacement question that may stand for the rest of a batch of files.
enum class BatchAnswer { Yes, No, YesToAll, NoToAll };

// Every question the window and its commands put to the user goes through here, so that tests
// can answer them. All texts are UTF-8.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Caption "確認", question icon, "はい(&Y)" (default) and "いいえ(&N)"; Escape answers No.
    // True exactly when the user answers Yes.
    virtual bool ConfirmYesNo(const std::string& message) = 0;
    // ConfirmYesNo's box with two more buttons, which answer Yes or No for this question and for
    // every one of its kind still to come in the same batch. Escape answers No.
    virtual BatchAnswer ConfirmForBatch(const std::string& message) = 0;
    // The plain message box: the application title as caption, one OK button.
    virtual void ShowMessage(const std::string& message) = 0;
    // The standard error box: error icon, the application title as caption, one OK button.
    virtual void ShowError(const std::string& message) = 0;
    // The text-input box: caption, prompt, one edit holding initialText selected and taking at
    // most 255 characters, "OK" (default) and "ｷｬﾝｾﾙ" (Escape). The edit's text on OK, nothing
    // on cancel.
    virtual std::optional<std::string> InputQuery(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& initialText) = 0;

    // Runs the properties dialog for a record read with ReadMidiData: its rating marked, its title,
    // artist and file shown. The dialog's MidiProp when it ends with OK, nothing otherwise; the
    // caller sets the ID and writes it back.
    virtual std::optional<TMidiProp> EditItemProperties(const TMidiProp& record) = 0;
    // Runs the selection dialog; its values when it ends with "選択".
    virtual std::optional<TSelection> SelectRecords() = 0;
    // Runs the sort dialog; its values when it ends with OK.
    virtual std::optional<TSortChoice> ChooseSortOrder() = 0;
};

} // namespace velmo
