// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/marking.h"
#include "library/midi_records.h"
#include "library/ordering.h"
#include "playback/playback_controller.h"
#include "session/prompter.h"
#include "ui/window/main_window.h"

// The commands on MIDI records.

namespace velmo {
namespace {

// Runs the record commands by changing library_ and then refreshing the views that show the
// change. Selecting works through marks kept in the library, which SelectRecords sets anew and
// ShowAllRecords sets for all records. Deleting or editing a record also refreshes the album tree,
// since album entries refer to records; selecting and sorting refresh the record list alone.
constexpr const char* kDeleteQuestion = "\r\n削除してよろしいですか?";

// Gives the text of the first selected index, or an empty string when nothing is selected.
std::string SelectedCaption(const TRecordListView& list) {
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? std::string() : selected.first().data().toString().toStdString();
}

} // namespace

void MainWindow::DeleteSelectedRecord() {
    const std::optional<std::int32_t> id = controls_.recordList->SelectedData();
    if (!id) {
        return;
    }
    // Asked before the question, so that nobody confirms a deletion the player then refuses.
    if (!playback_->CanDeleteMidi(*id)) {
        return;
    }
    if (!prompter_.ConfirmYesNo(SelectedCaption(*controls_.recordList) + kDeleteQuestion)) {
        return;
    }
    DeleteMidiData(library_, *id);
    RefreshMidiList();
    RefreshAlbumTree();
    // The counts would otherwise go on counting the deleted record.
    ShowCounts();
}

void MainWindow::EditSelectedRecord() {
    if (const std::optional<std::int32_t> id = controls_.recordList->SelectedData()) {
        EditMidiProperties(*id);
    }
}

// Reached from the record list and from an album entry alike, so it goes by the ID and not by a
// selection.
void MainWindow::EditMidiProperties(std::int32_t id) {
    TMidiProp record;
    velmo::ReadMidiData(library_, id, record);
    std::optional<TMidiProp> edited = prompter_.EditItemProperties(record);
    if (!edited) {
        return;
    }
    // The dialog hands back a whole new record; its ID is set again so that it matches the one
    // written to.
    edited->ID = id;
    WriteMidiData(library_, id, *edited);
    RefreshMidiList();
    RefreshAlbumTree();
}

void MainWindow::SelectRecords() {
    const std::optional<TSelection> selection = prompter_.SelectRecords();
    if (!selection) {
        return;
    }
    // The order matters: old marks are cleared, the ratings set new ones, and the text filters run
    // on that result. An empty text skips its filter.
    UncheckAllMidi(library_);
    const auto& [rating0, rating1, rating2] = selection->RatingFlags;
    CheckByRating(library_, rating0, rating1, rating2);
    if (!selection->ArtistText.empty()) {
        FilterByArtist(library_, selection->ArtistText);
    }
    if (!selection->TitleText.empty()) {
        FilterByTitle(library_, selection->TitleText);
    }
    RefreshMidiList();
    ShowCounts();
}

void MainWindow::ShowAllRecords() {
    CheckAllMidi(library_);
    RefreshMidiList();
    ShowCounts();
}

void MainWindow::SortRecords() {
    if (const std::optional<TSortChoice> order = prompter_.ChooseSortOrder()) {
        SortMidiData(library_, order->SortKey, order->Ascending);
        RefreshMidiList();
    }
}

void MainWindow::StartRecordDrag(const ListMouseDown& press) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // button is the one just pressed, buttons are all those held: pressing left while right is
    // down gives Left but Left|Right, so no drag starts.
    const bool leftAlone = press.button == Qt::LeftButton && press.buttons == Qt::LeftButton &&
                           (press.modifiers & held) == Qt::NoModifier && !press.doubleClick;
    if (leftAlone && controls_.recordList->SelectedData()) {
        // The list starts the drag once the mouse has moved by the drag distance.
        controls_.recordList->BeginDrag();
    }
}

} // namespace velmo
