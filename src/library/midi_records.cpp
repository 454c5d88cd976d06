// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/midi_records.h"

#include "library/library.h"
#include "library/library_items.h"
#include "library/midi_file_index.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/vessel.h"

#include <charconv>
#include <string_view>

namespace velmo {

namespace {

// Finds vessels, records and template fields by name in the library's container, and builds the
// adding, reading, writing and deleting of records on those lookups. Text fields are reached by
// position: GetTemplateIndex turns a field name into one, and it is used only on a record that
// follows the record template and has a value there. Adding and deleting also report to the file
// index that FindMidiFile searches, and each change to a record ends in NoteChange.
TComponent* FindContainerComponent(const Library& library, std::string_view name) {
    TDataModule* container = library.Container();
    return container != nullptr ? container->FindOwnedComponent(name) : nullptr;
}

TVessel* FindVessel(const Library& library, const char* name) {
    return dynamic_cast<TVessel*>(FindContainerComponent(library, name));
}

// The item named after its vessel and its ID, "SourceVessel_12"; a negative ID keeps its sign.
TDataItem* FindItem(const Library& library, std::string_view vesselName, std::int32_t id) {
    TDataModule* container = library.Container();
    if (container == nullptr) {
        return nullptr;
    }
    // Built on the stack: the lookup runs once for every album entry of a tree refresh.
    char name[64];
    // The buffer has no length check, so a vessel name must leave room for the underscore and the
    // number. "SourceVessel" takes 12 characters, the underscore 1 and the longest ID,
    // -2147483648, 11: 24 of 64.
    vesselName.copy(name, vesselName.size());
    name[vesselName.size()] = '_';
    char* const digits = name + vesselName.size() + 1;
    char* const end = std::to_chars(digits, name + sizeof name, id).ptr;
    // to_chars writes no terminating NUL, so the name is passed with its length. The cast gives
    // null both for an unknown name and for a component of another type.
    return dynamic_cast<TDataItem*>(container->FindOwnedComponent(
        std::string_view(name, static_cast<std::size_t>(end - name))));
}

} // namespace

TVessel* GetSourceVessel(Library& library) {
    return FindVessel(library, "SourceVessel");
}

TVessel* GetUserVessel(Library& library) {
    return FindVessel(library, "UserVessel");
}

TDataItem* FindSourceItem(Library& library, std::int32_t id) {
    return FindItem(library, "SourceVessel", id);
}

TDataItem* FindUserItem(Library& library, std::int32_t id) {
    return FindItem(library, "UserVessel", id);
}

// Only the first item with the template name is consulted; if it lacks the field, the result is -1
// even if a later item has it. For an item whose names run "File", "Artist", asking for "Artist"
// gives 1.
std::int32_t GetTemplateIndex(Library& library, const std::string& templateName,
                              const std::string& fieldName) {
    TVessel* templates = FindVessel(library, "TemplateVessel");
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
        return -1;
    }
    return -1;
}

void AddMidiData(Library& library, const std::string& fileName) {
    TVessel* source = GetSourceVessel(library);
    if (source == nullptr) {
        return;
    }
    TDataItem& record = AddVesselItem(library, *source);
    record.SetTemplate(kRecordTemplate);
    // The other functions reach these values by the template item's positions, so the order in
    // which they are added has to agree with the template's.
    record.AddText(kFileField, fileName);
    record.AddText(kArtistField, "???");
    record.SetCaption(fileName);
    record.SetTag(1);
    // Comes after the template and the file name are set, because a complete index hashes the name
    // during this call.
    library.FileIndex().NoteAdded(*source, record);
    library.NoteChange();
}

std::int32_t FindMidiFile(Library& library, const std::string& fileName) {
    TVessel* source = GetSourceVessel(library);
    if (source == nullptr || source->Items().Count() == 0) {
        return -1;
    }
    const std::int32_t position = GetTemplateIndex(library, kRecordTemplate, kFileField);
    if (position < 0) {
        return -1;
    }
    return library.FileIndex().Find(*source, position, fileName);
}

bool PrepareFindMidiFile(Library& library, int records) {
    TVessel* source = GetSourceVessel(library);
    const std::int32_t position = GetTemplateIndex(library, kRecordTemplate, kFileField);
    // A missing vessel or field counts as ready, so a caller that repeats until true does not go
    // on forever. The order of the tests also keeps a null source from being dereferenced.
    return source == nullptr || position < 0 ||
           library.FileIndex().PrepareSome(*source, position, records);
}

void ReadMidiData(Library& library, std::int32_t id, TMidiProp& value) {
    const TDataItem* record = FindSourceItem(library, id);
    if (record == nullptr) {
        return;
    }
    // File and Artist, unlike the fields set here, keep what the caller had in them when the
    // record has no such value.
    value.ID = -1;
    value.Title = record->Caption();
    value.Rating = record->Tag();
    const bool followsRecordTemplate = record->Template() == kRecordTemplate;
    if (const std::int32_t file = GetTemplateIndex(library, kRecordTemplate, kFileField);
        followsRecordTemplate && HasTextValue(*record, file)) {
        value.File = FirstLine(*record, file);
    }
    if (const std::int32_t artist = GetTemplateIndex(library, kRecordTemplate, kArtistField);
        followsRecordTemplate && HasTextValue(*record, artist)) {
        value.Artist = FirstLine(*record, artist);
    }
}

void WriteMidiData(Library& library, std::int32_t id, TMidiProp value) {
    TVessel* source = GetSourceVessel(library);
    if (source == nullptr) {
        return;
    }
    TCheckStringItem& root = source->Items();
    TDataItem* record = nullptr;
    if (id >= 0) {
        record = FindSourceItem(library, id);
        // A deleted record can still be found by its name, so its parent is checked to keep it
        // from being written.
        if (record == nullptr || record->Parent() != &root) {
            return;
        }
    } else {
        if (root.Count() == 0) {
            return;
        }
        // Records are appended, so right after AddMidiData this is the new one.
        record = dynamic_cast<TDataItem*>(root.Children(root.Count() - 1));
        if (record == nullptr) {
            return;
        }
        // value is the function's own copy, so the caller's ID stays as it was.
        value.ID = static_cast<std::int32_t>(record->ID());
    }
    // With an id of 0 or more, value.ID replaces the record's ID. ReadMidiData hands back -1
    // there, so a caller passing such a value on has to set the ID first for the record to keep
    // its own.
    record->SetID(static_cast<std::uint32_t>(value.ID));
    record->SetCaption(value.Title);
    record->SetTag(value.Rating);
    if (const std::int32_t artist = GetTemplateIndex(library, kRecordTemplate, kArtistField);
        record->Template() == kRecordTemplate && HasTextValue(*record, artist)) {
        // Replaces an artist value the record already has; none is added to a record without one.
        record->TextNames().ValueAt(artist).SetText(value.Artist);
    }
    library.NoteChange();
}

void DeleteMidiData(Library& library, std::int32_t id) {
    TDataItem* record = FindSourceItem(library, id);
    if (record == nullptr) {
        return;
    }
    TVessel* source = GetSourceVessel(library);
    if (source == nullptr) {
        return;
    }
    // A record deleted earlier is still found by ID but has no place under the root. The index is
    // then not told, since NoteRemoved would lower its counts for a removal that never happened.
    if (const int place = source->Items().IndexOf(record); place >= 0) {
        source->Items().Delete(place);
        library.FileIndex().NoteRemoved(*source);
    }
    // Stands before the album lookup, so the change is noted even when there is no UserVessel.
    library.NoteChange();

    TVessel* albums = GetUserVessel(library);
    if (albums == nullptr) {
        return;
    }
    // ID() is compared as unsigned, so id is converted once here.
    const auto recordId = static_cast<std::uint32_t>(id);
    const TCheckStringItem& albumRoot = albums->Items();
    for (int a = 0; a < albumRoot.Count(); ++a) {
        TCheckStringItem* album = albumRoot.Children(a);
        // From the last entry to the first, so that deleting keeps the positions still to visit.
        for (int e = album->Count() - 1; e >= 0; --e) {
            const auto* entry = dynamic_cast<const TDataItem*>(album->Children(e));
            if (entry != nullptr && entry->ID() == recordId) {
                // The loop goes on after a match, so repeated entries go too: with IDs 5, 7, 7 and
                // record 7, places 2 and 1 are deleted and 5 stays.
                album->Delete(e);
            }
        }
    }
}

} // namespace velmo
