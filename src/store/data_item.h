#pragma once

#include "binary_collection.h"
#include "binary_name_list.h"
#include "check_string_item.h"
#include "object_pool.h"
#include "strings_collection.h"
#include "text_name_list.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// A tree item with a number, the name of its template and named text and binary values:
// MIDI records, albums, album entries and the record template.
class TDataItem : public TCheckStringItem {
public:
    static void* operator new(std::size_t size) { return AllocatePooled(size); }
    static void operator delete(void* block, std::size_t size) { FreePooled(block, size); }

    explicit TDataItem(TComponent* owner);

    std::uint32_t ID() const { return id_; }
    void SetID(std::uint32_t id) { id_ = id; }
    const std::string& Template() const { return template_; }
    void SetTemplate(std::string templateName) { template_ = std::move(templateName); }

    TStringsCollection& TextList() { return textList_; }
    const TStringsCollection& TextList() const { return textList_; }
    TBinaryCollection& BinaryList() { return binaryList_; }
    const TBinaryCollection& BinaryList() const { return binaryList_; }
    // Assigning copies the given collection's entries into the item's own one.
    void SetTextList(const TStringsCollection& source) { textList_.Assign(source); }
    void SetBinaryList(const TBinaryCollection& source) { binaryList_.Assign(source); }

    TTextNameList& TextNames() { return textNames_; }
    const TTextNameList& TextNames() const { return textNames_; }
    TBinaryNameList& BinaryNames() { return binaryNames_; }
    const TBinaryNameList& BinaryNames() const { return binaryNames_; }

    // Appends a value called name whose lines are text cut at its line breaks
    // (TStringList::SetText); names are not checked for duplicates.
    void AddText(std::string_view name, std::string_view text);

    std::string_view ClassName() const override { return "TDataItem"; }
    // + ID, Template, TextList, BinaryList
    void ListPublishedProperties(TPropertyFiler& filer) override;

private:
    std::uint32_t id_ = 0;
    std::string template_;
    TStringsCollection textList_;
    TBinaryCollection binaryList_;
    TTextNameList textNames_{textList_};
    TBinaryNameList binaryNames_{binaryList_};
};

} // namespace velmo
