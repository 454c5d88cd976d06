// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"

#include "library/database_container.h"
#include "library/library_items.h"
#include "library/midi_file_index.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/vessel.h"

#include <charconv>
#include <string_view>

namespace velmo {

namespace {

// Finds, adds, reads, changes and deletes the records in the program-wide database container.
// Vessels are found by their component name, items by a name built from vessel and ID, and fields
// by the position GetTemplateIndex reads from the template. Adding and deleting also tell
// midi_file_index, which FindMidiFile searches, so that it need not be rebuilt. A new record is
// made by AddMidiData and can then be filled in by WriteMidiData with a negative ID. Without a
// container the lookups give null or -1 and the operations do nothing.
TComponent* FindContainerComponent(std::string_view name) {
    TDataModule* container = DatabaseContainer();
    return container != nullptr ? container->FindOwnedComponent(name) : nullptr;
}

TVessel* FindVessel(const char* name) {
    return dynamic_cast<TVessel*>(FindContainerComponent(name));
}

// The item named after its vessel and its ID, "SourceVessel_12"; a negative ID keeps its sign.
TDataItem* FindItem(std::string_view vesselName, std::int32_t id) {
    TDataModule* container = DatabaseContainer();
    if (container == nullptr) {
        return nullptr;
    }
    // Built on the stack: the lookup runs once for every album entry of a tree refresh.
    char name[64];
    // No terminator is written, as the view carries the length. "SourceVessel", the underscore and
    // the longest number, "-2147483648", take 12 + 1 + 11 = 24 of the 64 bytes; a vessel name of
    // more than 52 could leave too little room for the digits.
    vesselName.copy(name, vesselName.size());
    name[vesselName.size()] = '_';
    char* const digits = name + vesselName.size() + 1;
    char* const end = std::to_chars(digits, name + sizeof name, id).ptr;
    return dynamic_cast<TDataItem*>(container->FindOwnedComponent(
        std::string_view(name, static_cast<std::size_t>(end - name))));
}

} // namespace

TVessel* GetSourceVessel() {
    return FindVessel("SourceVessel");
}

TVessel* GetUserVessel() {
    return FindVessel("UserVessel");
}

TDataItem* FindSourceItem(std::int32_t id) {
    return FindItem("SourceVessel", id);
}

TDataItem* FindUserItem(std::int32_t id) {
    return FindItem("UserVessel", id);
}

std::int32_t GetTemplateIndex(const std::string& templateName, const std::string& fieldName) {
    TVessel* templates = FindVessel("TemplateVessel");
    if (templates == nullptr) {
        return -1;
    }
    const TCheckStringItem& root = templates->Items();
    for (int i = 0; i < root.Count(); ++i) {
        const auto* item = dynamic_cast<const TDataItem*>(root.Children(i));
        if (item == nullptr || item->Template() != templateName) {
            continue;
        }
        const TTextNameList fields = item->TextNames();
        for (int p = 0; p < fields.EntryCount(); ++p) {
            if (fields.NameAt(p) == fieldName) {
                return p;
            }
        }
        // The first template of that name decides; later ones are not searched when it lacks the
        // field.
        return -1;
    }
    return -1;
}

void AddMidiData(const std::string& fileName) {
    TVessel* source = GetSourceVessel();
    if (source == nullptr) {
        return;
    }
    TDataItem& record = AddVesselItem(*source);
    record.SetTemplate(kRecordTemplate);
    record.AddText(kFileField, fileName);
    record.AddText(kArtistField, "???");
    record.SetCaption(fileName);
    record.SetTag(1);
    // Has to come after the item is in the vessel and its file name is set: the index expects the
    // vessel's count to be one above its own, and it hashes the name at this moment.
    midi_file_index::NoteAdded(*source, record);
    NoteDatabaseChange();
}

std::int32_t FindMidiFile(const std::string& fileName) {
    TVessel* source = GetSourceVessel();
    if (source == nullptr || source->Items().Count() == 0) {
        return -1;
    }
    const std::int32_t position = GetTemplateIndex(kRecordTemplate, kFileField);
    if (position < 0) {
        return -1;
    }
    return midi_file_index::Find(*source, position, fileName);
}

bool PrepareFindMidiFile(int records) {
    TVessel* source = GetSourceVessel();
    const std::int32_t position = GetTemplateIndex(kRecordTemplate, kFileField);
    // With no vessel or no such field there is nothing to build, so the answer is true and a
    // caller repeating until true comes to an end.
    return source == nullptr || position < 0 ||
           midi_file_index::PrepareSome(*source, position, records);
}

void ReadMidiData(std::int32_t id, TMidiProp& value) {
    const TDataItem* record = FindSourceItem(id);
    if (record == nullptr) {
        return;
    }
    // The ID is reset to -1, not set to id. WriteMidiData stores value.ID in the record when given
    // an id of 0 or more, so it must be filled in before the value is written back that way. When
    // no record is found, value stays untouched.
    value.ID = -1;
    value.Title = record->Caption();
    value.Rating = record->Tag();
    const bool followsRecordTemplate = record->Template() == kRecordTemplate;
    if (const std::int32_t file = GetTemplateIndex(kRecordTemplate, kFileField);
        followsRecordTemplate && HasTextValue(*record, file)) {
        value.File = FirstLine(*record, file);
    }
    if (const std::int32_t artist = GetTemplateIndex(kRecordTemplate, kArtistField);
        followsRecordTemplate && HasTextValue(*record, artist)) {
        value.Artist = FirstLine(*record, artist);
    }
}

void WriteMidiData(std::int32_t id, TMidiProp value) {
    TVessel* source = GetSourceVessel();
    if (source == nullptr) {
        return;
    }
    TCheckStringItem& root = source->Items();
    TDataItem* record = nullptr;
    if (id >= 0) {
        record = FindSourceItem(id);
        // The lookup asks the container, not the vessel, so it can find an item that is no longer
        // among the vessel's children; such an item is not written.
        if (record == nullptr || record->Parent() != &root) {
            return;
        }
    } else {
        if (root.Count() == 0) {
            return;
        }
        record = dynamic_cast<TDataItem*>(root.Children(root.Count() - 1));
        if (record == nullptr) {
            return;
        }
        // A negative id means the last record in the vessel; taking over its own ID makes the
        // SetID below leave the number as it is.
        value.ID = static_cast<std::int32_t>(record->ID());
    }
    record->SetID(static_cast<std::uint32_t>(value.ID));
    record->SetCaption(value.Title);
    record->SetTag(value.Rating);
    // Only the artist is written among the text values. value.File is ignored, so the file name
    // the index has hashed stays valid.
    if (const std::int32_t artist = GetTemplateIndex(kRecordTemplate, kArtistField);
        record->Template() == kRecordTemplate && HasTextValue(*record, artist)) {
        record->TextNames().ValueAt(artist).SetText(value.Artist);
    }
    NoteDatabaseChange();
}

void DeleteMidiData(std::int32_t id) {
    TDataItem* record = FindSourceItem(id);
    if (record == nullptr) {
        return;
    }
    TVessel* source = GetSourceVessel();
    if (source == nullptr) {
        return;
    }
    if (const int place = source->Items().IndexOf(record); place >= 0) {
        source->Items().Delete(place);
        // Lowers the index's count along with the vessel's, so the next Find sees them agree and
        // does not rebuild.
        midi_file_index::NoteRemoved(*source);
    }
    NoteDatabaseChange();

    TVessel* albums = GetUserVessel();
    if (albums == nullptr) {
        return;
    }
    // Album entries are matched by the number passed in, so record is not touched again after the
    // Delete above.
    const auto recordId = static_cast<std::uint32_t>(id);
    const TCheckStringItem& albumRoot = albums->Items();
    for (int a = 0; a < albumRoot.Count(); ++a) {
        TCheckStringItem* album = albumRoot.Children(a);
        // From the last entry to the first, so that deleting keeps the positions still to visit.
        for (int e = album->Count() - 1; e >= 0; --e) {
            const auto* entry = dynamic_cast<const TDataItem*>(album->Children(e));
            if (entry != nullptr && entry->ID() == recordId) {
                album->Delete(e);
            }
        }
    }
}

} // namespace velmo
