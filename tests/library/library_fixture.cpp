// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_fixture.h"

#include "library/albums.h"
#include "library/midi_records.h"

namespace velmo::testing {

// Builds small libraries for the tests through the library's own calls and reads the result back
// in plain form. The two adders append an item, pick it up as the last child of its vessel, set
// its mark and answer its ID. The title and ID helpers walk the children in their order, so their
// answers also show the sorting.
std::int32_t LibraryTest::AddRecord(const std::string& title, const std::string& artist,
                                    std::int32_t rating, bool marked) {
    AddMidiData(library_, title + ".mid");
    // The ID -1 addresses the last record, which is the one just added. The empty file name here
    // is not taken over: the record for "A" keeps "A.mid".
    WriteMidiData(library_, -1, TMidiProp{-1, title, artist, "", rating});
    TCheckStringItem& last = *Records().Children(Records().Count() - 1);
    last.SetChecked(marked);
    return static_cast<std::int32_t>(static_cast<TDataItem&>(last).ID());
}

std::int32_t LibraryTest::AddAlbumNamed(const std::string& title, bool marked) {
    // A tree of its own keeps what AddAlbum shows out of tree_.
    FakeAlbumTree scratch(library_);
    AddAlbum(library_, title, scratch);
    TCheckStringItem& last = *Albums().Children(Albums().Count() - 1);
    last.SetChecked(marked);
    return static_cast<std::int32_t>(static_cast<TDataItem&>(last).ID());
}

TCheckStringItem& LibraryTest::Records() const {
    return GetSourceVessel(library_)->Items();
}

TCheckStringItem& LibraryTest::Albums() const {
    return GetUserVessel(library_)->Items();
}

std::vector<std::string> LibraryTest::RecordTitles() const {
    std::vector<std::string> titles;
    for (int i = 0; i < Records().Count(); ++i) {
        titles.emplace_back(Records().Children(i)->Caption());
    }
    return titles;
}

std::vector<std::string> LibraryTest::MarkedTitles() const {
    std::vector<std::string> titles;
    for (int i = 0; i < Records().Count(); ++i) {
        if (Records().Children(i)->Checked()) {
            titles.emplace_back(Records().Children(i)->Caption());
        }
    }
    return titles;
}

std::vector<std::int32_t> LibraryTest::EntryIDs(std::int32_t albumId) const {
    std::vector<std::int32_t> ids;
    // The album must exist, since the result is used at once.
    const TDataItem* album = FindUserItem(library_, albumId);
    for (int i = 0; i < album->Count(); ++i) {
        ids.push_back(static_cast<std::int32_t>(static_cast<TDataItem*>(album->Children(i))->ID()));
    }
    return ids;
}

std::unique_ptr<TDataModule> LibraryTest::SavedAndReadBack() const {
    const std::vector<std::uint8_t> bytes = WriteDatabaseStream(*container_);
    // Data module names are unique among the living ones, so the reading one stands alone.
    const std::string name(container_->Name());
    container_->SetName("");
    auto copy = std::make_unique<TDataModule>(nullptr);
    ReadDatabaseStream(bytes, *copy);
    // The copy gives up the name before the container takes it back, so the copy is returned
    // nameless.
    copy->SetName("");
    container_->SetName(name);
    return copy;
}

} // namespace velmo::testing
