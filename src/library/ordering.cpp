#include "library/ordering.h"

#include "library/collation_keys.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "store/data_item.h"
#include "store/vessel.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace velmo {

namespace {

// The text a record is ordered by, or none when the key orders nothing.
std::optional<std::string> KeyText(std::int32_t key, const TCheckStringItem& record,
                                   std::int32_t artist) {
    switch (key) {
    case kSortByRating:
        return std::to_string(record.Tag());
    case kSortByArtist: {
        const auto* data = dynamic_cast<const TDataItem*>(&record);
        if (data == nullptr || !HasTextValue(*data, artist)) {
            return std::string();
        }
        return data->TextNames().ValueAt(artist).Text();
    }
    case kSortByTitle:
        return record.Caption();
    default:
        return std::nullopt;
    }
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
    std::vector<std::string> keys(static_cast<std::size_t>(count));
    const CaseInsensitiveCollation collation;
    for (int i = 0; i < count; ++i) {
        records[i] = root.Children(i);
        keys[i] = collation.SortKey(*KeyText(key, *records[i], artist));
    }

    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    if (!ascending) {
        std::reverse(order.begin(), order.end());
    }

    while (root.Count() > 0) {
        root.Delete(root.Count() - 1);
    }
    for (const int i : order) {
        root.Add(records[i]);
    }
}

} // namespace velmo
