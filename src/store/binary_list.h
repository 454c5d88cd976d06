#pragma once

#include "collection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

// A named binary value, stored as the defined property "Binary".
class TBinaryList : public TCollectionItem {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void CopyFrom(const TCollectionItem* source) override; // EInvalidCast for another class
    std::string_view ClassName() const override { return "TBinaryList"; }
    void ListPublishedProperties(TPropertyFiler& filer) override; // Name
    void DefineExtraProperties(TPropertyFiler& filer) override;   // Binary

private:
    std::string name_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace velmo
