// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/qt_prompter.h"

#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/record_properties_dialog.h"
#include "ui/dialogs/selection_dialog.h"
#include "ui/dialogs/sort_dialog.h"
#include "ui/dialogs/text_input_box.h"

#include <QApplication>
#include <utility>

namespace velmo {

// parent_ is a QPointer, so it turns null by itself when the window is destroyed, and Owner then
// gives no parent instead of a dangling one.
QtPrompter::QtPrompter(QWidget* parent, QString applicationTitle)
    : parent_(parent), applicationTitle_(std::move(applicationTitle)) {}

// A box raised while a dialog is open belongs to that dialog, and opens centred on it.
QWidget* QtPrompter::Owner() const {
    // Looked up anew at each call, so boxes stack: a message raised from an open dialog gets that
    // dialog as its owner.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        return dialog;
    }
    return parent_;
}

bool QtPrompter::ConfirmYesNo(const std::string& message) {
    return ShowConfirmYesNo(Owner(), QString::fromStdString(message));
}

BatchAnswer QtPrompter::ConfirmForBatch(const std::string& message) {
    return ShowConfirmForBatch(parent_, QString::fromStdString(message));
}

void QtPrompter::ShowMessage(const std::string& message) {
    ShowPlainMessage(Owner(), applicationTitle_, QString::fromStdString(message));
}

void QtPrompter::ShowError(const std::string& message) {
    ShowErrorBox(Owner(), applicationTitle_, QString::fromStdString(message));
}

std::optional<std::string> QtPrompter::InputQuery(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& initialText) {
    // Inside the class the member hides the free function of the same name; without velmo:: the
    // call would find the member and not compile.
    const std::optional<QString> text =
        velmo::InputQuery(Owner(), QString::fromStdString(caption), QString::fromStdString(prompt),
                          QString::fromStdString(initialText));
    // No answer stays apart from an empty text, which comes back as an empty string.
    if (!text) {
        return std::nullopt;
    }
    return text->toStdString();
}

std::optional<TMidiProp> QtPrompter::EditItemProperties(const TMidiProp& record) {
    RecordPropertiesDialog dialog(Owner());
    dialog.ShowRecord(record);
    // Closing by the title bar gives kModalCancel, so only OK hands the record back; choices made
    // before a cancel go with the dialog.
    if (dialog.exec() != TModalDialog::kModalOk) {
        return std::nullopt;
    }
    return dialog.MidiProp;
}

std::optional<TSelection> QtPrompter::SelectRecords() {
    // The dialog gets this prompter too: while it is open, Owner finds it as the modal widget, so
    // a message shown through the prompter belongs to it.
    SelectionDialog dialog(*this, Owner());
    if (dialog.exec() != TModalDialog::kModalOk) {
        return std::nullopt;
    }
    return TSelection{dialog.RatingFlags, dialog.ArtistText, dialog.TitleText};
}

std::optional<TSortChoice> QtPrompter::ChooseSortOrder() {
    SortDialog dialog(Owner());
    if (dialog.exec() != TModalDialog::kModalOk) {
        return std::nullopt;
    }
    return TSortChoice{dialog.SortKey, dialog.Ascending};
}

} // namespace velmo
