// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "binary_collection.h"
#include "binary_name_list.h"
#include "check_string_item.h"
#include "object_pool.h"
#include "strings_collection.h"
#include "text_name_list.h"

#include <cstdint>
#include <string_view>

namespace velmo {

// What few data items have, kept aside: binary values, and a template name that is not one of
// those items share. Created on the first change.
struct TDataItemAside final : AsideValues {
    static void* operator new(std::size_t size) { return AllocatePooled(size); }
    static void operator delete(void* block, std::size_t size) { FreePooled(block, size); }

    TBinaryCollection list;
    TBinaryNameList names{list};
    CompactString templateName;
};

// A tree item with a number, the name of its template and named text and binary values:
// MIDI records, albums, album entries and the record template.
class TDataItem : public TCheckStringItem {
public:
    static void* operator new(std::size_t size) { return AllocatePooled(size); }
    static void operator delete(void* block, std::size_t size) { FreePooled(block, size); }

    explicit TDataItem(TComponent* owner);
    ~TDataItem() override;

    std::uint32_t ID() const { return id_; }
    void SetID(std::uint32_t id) { id_ = id; }
    // Valid while the item lives and its template stays.
    std::string_view Template() const;
    void SetTemplate(std::string_view templateName);

    TStringsCollection& TextList() { return textList_; }
    const TStringsCollection& TextList() const { return textList_; }
    TBinaryCollection& BinaryList() { return Extra().list; }
    const TBinaryCollection& BinaryList() const { return ExtraOrNone().list; }
    // Assigning copies the given collection's entries into the item's own one.
    void SetTextList(const TStringsCollection& source) { textList_.Assign(source); }
    void SetBinaryList(const TBinaryCollection& source) { Extra().list.Assign(source); }

    // Views made on each call, which the item does not have to carry.
    TTextNameList TextNames() { return TTextNameList(textList_); }
    const TTextNameList TextNames() const {
        return TTextNameList(const_cast<TStringsCollection&>(textList_));
    }
    TBinaryNameList& BinaryNames() { return Extra().names; }
    const TBinaryNameList& BinaryNames() const { return ExtraOrNone().names; }

    // Appends a value called name whose lines are text cut at its line breaks
    // (TStringList::SetText); names are not checked for duplicates.
    void AddText(std::string_view name, std::string_view text);

    std::string_view ClassName() const override { return "TDataItem"; }
    // + ID, Template, TextList, BinaryList
    void ListPublishedProperties(TPropertyFiler& filer) override;

private:
    TDataItemAside& Extra();
    const TDataItemAside& ExtraOrNone() const;

    // Both fill the padding the tree item leaves. The template is one of the names items share
    // ("Midi", "Album"), by its number; 0 for none, kTemplateAside for one kept aside.
    static constexpr std::uint16_t kTemplateAside = 0xFFFF;
    std::uint16_t template_ = 0;
    std::uint32_t id_ = 0;
    TStringsCollection textList_;
};

} // namespace velmo
