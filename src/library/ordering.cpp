#include "library/ordering.h"

#include "library/collation_keys.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "store/data_item.h"
#include "store/vessel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmo {

namespace {

// The text a record is ordered by.
std::string KeyText(std::int32_t key, const TCheckStringItem& record, std::int32_t artist) {
    switch (key) {
    case kSortByRating:
        return std::to_string(record.Tag());
    case kSortByArtist: {
        const auto* data = dynamic_cast<const TDataItem*>(&record);
        return data != nullptr && HasTextValue(*data, artist)
                   ? data->TextNames().ValueAt(artist).Text()
                   : std::string();
    }
    default:
        return record.Caption();
    }
}

// A record's collation key: its first eight bytes as a number settle most comparisons, the
// rest lies in the shared key buffer.
struct SortEntry {
    std::uint64_t head;
    std::size_t offset;
    std::size_t length;
    int position; // in library order, which decides between equal keys
};

std::uint64_t KeyHead(const std::uint8_t* key, std::size_t length) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        head = head << 8 | (i < length ? key[i] : 0);
    }
    return head;
}

} // namespace

// Writing each record's Index in sorted order in turn leaves the records exactly in that order,
// so the children are rebuilt once in the final order instead, in linear time after the sort.
void SortMidiData(std::int32_t key, bool ascending) {
    TVessel* source = GetSourceVessel();
    if (source == nullptr || source->Items().Count() == 0) {
        return;
    }
    if (key != kSortByRating && key != kSortByArtist && key != kSortByTitle) {
        return;
    }
    const std::int32_t artist = GetTemplateIndex(kRecordTemplate, kArtistField);
    if (key == kSortByArtist && artist < 0) {
        return;
    }

    TCheckStringItem& root = source->Items();
    const int count = root.Count();
    std::vector<TCheckStringItem*> records(static_cast<std::size_t>(count));
    std::vector<SortEntry> entries(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> keys;
    keys.reserve(static_cast<std::size_t>(count) * 24);
    CaseInsensitiveCollation collation;
    for (int i = 0; i < count; ++i) {
        records[i] = root.Children(i);
        const std::size_t offset = keys.size();
        const std::size_t length = collation.AppendSortKey(KeyText(key, *records[i], artist), keys);
        entries[i] = {0, offset, length, i};
    }
    for (SortEntry& entry : entries) {
        entry.head = KeyHead(keys.data() + entry.offset, entry.length);
    }

    const std::uint8_t* base = keys.data();
    std::sort(entries.begin(), entries.end(), [base](const SortEntry& a, const SortEntry& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        const std::size_t common = std::min(a.length, b.length);
        if (common > 8) {
            if (const int order = std::memcmp(base + a.offset + 8, base + b.offset + 8, common - 8);
                order != 0) {
                return order < 0;
            }
        }
        if (a.length != b.length) {
            return a.length < b.length;
        }
        return a.position < b.position;
    });
    if (!ascending) {
        std::reverse(entries.begin(), entries.end());
    }

    while (root.Count() > 0) {
        root.Delete(root.Count() - 1);
    }
    for (const SortEntry& entry : entries) {
        root.Add(records[entry.position]);
    }
}

} // namespace velmo
