// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "collection.h"
#include "compact_string.h"
#include "object_pool.h"
#include "string_list.h"

#include <string_view>

namespace velmo {

// A named text value: a name such as "File" and its lines.
class TTextList : public TCollectionItem {
public:
    static void* operator new(std::size_t size) { return AllocatePooled(size); }
    static void operator delete(void* block, std::size_t size) { FreePooled(block, size); }

    std::string_view Name() const { return name_.View(); }
    void SetName(std::string_view name) { name_ = name; }
    TStringList& Strings() { return strings_; }
    const TStringList& Strings() const { return strings_; }
    void SetStrings(const TStringList& lines) { strings_.Assign(lines); }

    void CopyFrom(const TCollectionItem* source) override; // EInvalidCast for another class
    std::string_view ClassName() const override { return "TTextList"; }
    void ListPublishedProperties(TPropertyFiler& filer) override; // Name, Strings

private:
    CompactString name_;
    TStringList strings_;
};

} // namespace velmo
