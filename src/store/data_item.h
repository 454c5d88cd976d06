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

// The binary values of a data item, which few items have: kept aside, created on the first
// change.
struct TDataItemBinaryValues final : AsideValues {
    static void* operator new(std::size_t size) { return AllocatePooled(size); }
    static void operator delete(void* block, std::size_t size) { FreePooled(block, size); }

    TBinaryCollection list;
    TBinaryNameList names{list};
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
    std::string_view Template() const { return template_.View(); }
    void SetTemplate(std::string_view templateName) { template_ = templateName; }

    TStringsCollection& TextList() { return textList_; }
    const TStringsCollection& TextList() const { return textList_; }
    TBinaryCollection& BinaryList() { return Binary().list; }
    const TBinaryCollection& BinaryList() const { return BinaryValues().list; }
    // Assigning copies the given collection's entries into the item's own one.
    void SetTextList(const TStringsCollection& source) { textList_.Assign(source); }
    void SetBinaryList(const TBinaryCollection& source) { Binary().list.Assign(source); }

    // Views made on each call, which the item does not have to carry.
    TTextNameList TextNames() { return TTextNameList(textList_); }
    const TTextNameList TextNames() const {
        return TTextNameList(const_cast<TStringsCollection&>(textList_));
    }
    TBinaryNameList& BinaryNames() { return Binary().names; }
    const TBinaryNameList& BinaryNames() const { return BinaryValues().names; }

    // Appends a value called name whose lines are text cut at its line breaks
    // (TStringList::SetText); names are not checked for duplicates.
    void AddText(std::string_view name, std::string_view text);

    std::string_view ClassName() const override { return "TDataItem"; }
    // + ID, Template, TextList, BinaryList
    void ListPublishedProperties(TPropertyFiler& filer) override;

private:
    TDataItemBinaryValues& Binary();
    const TDataItemBinaryValues& BinaryValues() const;

    std::uint32_t id_ = 0; // fills the padding the tree item leaves
    CompactString template_;
    TStringsCollection textList_;
};

} // namespace velmo
