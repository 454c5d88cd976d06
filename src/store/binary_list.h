// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "collection.h"
#include "compact_string.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmo {

// A named binary value, stored as the defined property "Binary".
class TBinaryList : public TCollectionItem {
public:
    std::string_view Name() const { return name_.View(); }
    void SetName(std::string_view name) { name_ = name; }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void CopyFrom(const TCollectionItem* source) override; // EInvalidCast for another class
    std::string_view ClassName() const override { return "TBinaryList"; }
    void ListPublishedProperties(TPropertyFiler& filer) override; // Name
    void DefineExtraProperties(TPropertyFiler& filer) override;   // Binary

private:
    CompactString name_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace velmo
