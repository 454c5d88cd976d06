#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmo {

// The properties a data item's stream starts with, in the forms the component writer stores them:
// Tag, Caption, Checked, ID and Template, in this order, each one only when it is stored, with
// short strings and integers. Records and album entries start so by the million; recognising the
// head in the stream's bytes spares the general property reading, which still reads whatever
// comes after it, in any form and order.
struct StoredItemHead {
    // The longest head: the names, tags and values of all five.
    static constexpr std::size_t kMostBytes = (4 + 5) + (8 + 257) + (8 + 1) + (3 + 5) + (9 + 257);

    enum Field : unsigned { kTag = 1, kCaption = 2, kChecked = 4, kId = 8, kTemplate = 16 };
    unsigned fields = 0; // which of them the head holds
    std::int32_t tag = 0;
    std::string_view caption; // CP932 bytes
    bool checked = false;
    std::int32_t id = 0;
    std::string_view templateName; // CP932 bytes
};

// The number of bytes at the start of bytes, which are a data item's properties, that its head
// takes, and the head's values in head; 0 when the first property is none of the head's, or not
// in its stored form.
std::size_t ParseStoredItemHead(std::span<const std::uint8_t> bytes, StoredItemHead& head);

} // namespace velmo
