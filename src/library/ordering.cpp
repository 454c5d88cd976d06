// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ordering.h"

#include "library/collation_keys.h"
#include "library/library.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "store/data_item.h"
#include "store/parallel_parts.h"
#include "store/vessel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

namespace {

// The text a record is ordered by, in scratch when it has to be put together.
std::string_view KeyText(std::int32_t key, const TCheckStringItem& record, std::int32_t artist,
                         std::string& scratch) {
    if (key != kSortByArtist) {
        return record.Caption();
    }
    scratch.clear();
    const auto* data = dynamic_cast<const TDataItem*>(&record);
    if (data != nullptr && HasTextValue(*data, artist)) {
        for (const std::string& line : data->TextNames().ValueAt(artist).Lines()) {
            scratch.append(line).append("\r\n");
        }
    }
    return scratch;
}

// A record's collation key: its first eight bytes as a number settle most comparisons, the
// rest lies in the key buffer of the part of the library it was built in.
struct SortEntry {
    std::uint64_t head;
    const std::uint8_t* key;
    std::size_t length;
    int position; // in library order, which decides between equal keys
};

bool operator<(const SortEntry& a, const SortEntry& b) {
    if (a.head != b.head) {
        return a.head < b.head;
    }
    const std::size_t common = std::min(a.length, b.length);
    if (common > 8) {
        if (const int order = std::memcmp(a.key + 8, b.key + 8, common - 8); order != 0) {
            return order < 0;
        }
    }
    if (a.length != b.length) {
        return a.length < b.length;
    }
    return a.position < b.position;
}

std::uint64_t KeyHead(const std::uint8_t* key, std::size_t length) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        head = head << 8 | (i < length ? key[i] : 0);
    }
    return head;
}

// Builds the keys of records [first, last) into keys, which nothing else touches meanwhile.
void BuildKeys(const std::vector<TCheckStringItem*>& records, int first, int last, std::int32_t key,
               std::int32_t artist, CaseInsensitiveCollation& collation,
               std::vector<std::uint8_t>& keys, std::vector<SortEntry>& entries) {
    std::vector<std::size_t> offsets;
    offsets.reserve(static_cast<std::size_t>(last - first));
    keys.reserve(static_cast<std::size_t>(last - first) * 24);
    std::string scratch;
    for (int i = first; i < last; ++i) {
        offsets.push_back(keys.size());
        collation.AppendSortKey(KeyText(key, *records[i], artist, scratch), keys);
    }
    // The buffer no longer moves: the entries can point into it.
    for (int i = first; i < last; ++i) {
        const std::size_t offset = offsets[static_cast<std::size_t>(i - first)];
        const std::size_t end =
            i + 1 < last ? offsets[static_cast<std::size_t>(i + 1 - first)] : keys.size();
        const std::uint8_t* start = keys.data() + offset;
        entries[i] = {KeyHead(start, end - offset), start, end - offset, i};
    }
}

// Collation keys take most of an ordering's time; a large library builds them in parallel
// parts, each with a collator of its own, while the records are only read. The collator keeps
// a processor busy rather than waiting for memory, so more parts than elsewhere pay.
std::vector<SortEntry> SortEntries(const std::vector<TCheckStringItem*>& records, std::int32_t key,
                                   std::int32_t artist,
                                   std::vector<std::vector<std::uint8_t>>& keyBuffers) {
    const int count = static_cast<int>(records.size());
    const int parts = PartCount(count, 8192, 16);
    std::vector<SortEntry> entries(records.size());
    keyBuffers.assign(static_cast<std::size_t>(parts), {});
    std::vector<CaseInsensitiveCollation> collations(static_cast<std::size_t>(parts));
    RunInParts(count, parts, [&](int part, int first, int last) {
        BuildKeys(records, first, last, key, artist, collations[static_cast<std::size_t>(part)],
                  keyBuffers[static_cast<std::size_t>(part)], entries);
    });
    return entries;
}

// Sorts entries: parts side by side, then merged pairwise, the pairs of a round side by side.
void SortInParts(std::vector<SortEntry>& entries) {
    const int count = static_cast<int>(entries.size());
    const int parts = PartCount(count, 65536);
    // Where each part begins, and the end.
    std::vector<int> bounds(static_cast<std::size_t>(parts) + 1, count);
    RunInParts(count, parts, [&](int part, int first, int last) {
        std::sort(entries.begin() + first, entries.begin() + last);
        bounds[static_cast<std::size_t>(part)] = first;
    });
    std::vector<SortEntry> merged(entries.size());
    for (std::size_t width = 1; width < static_cast<std::size_t>(parts); width *= 2) {
        const int pairs =
            static_cast<int>((static_cast<std::size_t>(parts) + 2 * width - 1) / (2 * width));
        RunInParts(pairs, pairs, [&](int pair, int, int) {
            const std::size_t left = static_cast<std::size_t>(pair) * 2 * width;
            const std::size_t middle = std::min(left + width, static_cast<std::size_t>(parts));
            const std::size_t right = std::min(left + 2 * width, static_cast<std::size_t>(parts));
            std::merge(entries.begin() + bounds[left], entries.begin() + bounds[middle],
                       entries.begin() + bounds[middle], entries.begin() + bounds[right],
                       merged.begin() + bounds[left]);
        });
        entries.swap(merged);
    }
}

// A rating's rank among the ratings that occur: the common small ones by table, others by map.
class RatingRanks {
public:
    explicit RatingRanks(const std::vector<TCheckStringItem*>& records) {
        std::vector<std::int32_t> ratings;
        for (const TCheckStringItem* record : records) {
            if (const std::int32_t rating = record->Tag(); Rank(rating) < 0) {
                Set(rating, 0);
                ratings.push_back(rating);
            }
        }
        // Ratings order by the collation of their decimal text; equal texts share a rank.
        CaseInsensitiveCollation collation;
        std::vector<std::pair<std::string, std::int32_t>> keyed;
        for (const std::int32_t rating : ratings) {
            std::vector<std::uint8_t> key;
            collation.AppendSortKey(std::to_string(rating), key);
            keyed.emplace_back(std::string(key.begin(), key.end()), rating);
        }
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            count_ += i == 0 || keyed[i].first != keyed[i - 1].first ? 1 : 0;
            Set(keyed[i].second, count_ - 1);
        }
    }

    int Count() const { return count_; }
    int Rank(std::int32_t rating) const {
        if (rating >= 0 && rating < kSmall) {
            return small_[static_cast<std::size_t>(rating)];
        }
        const auto found = others_.find(rating);
        return found == others_.end() ? -1 : found->second;
    }

private:
    static constexpr int kSmall = 256;

    void Set(std::int32_t rating, int rank) {
        if (rating >= 0 && rating < kSmall) {
            small_[static_cast<std::size_t>(rating)] = rank;
        } else {
            others_[rating] = rank;
        }
    }

    std::array<int, kSmall> small_ = MakeUnknown();
    std::map<std::int32_t, int> others_;
    int count_ = 0;

    static std::array<int, kSmall> MakeUnknown() {
        std::array<int, kSmall> unknown;
        unknown.fill(-1);
        return unknown;
    }
};

// The library order by rating, ascending: the records dealt out by rank in library order, which
// keeps records of equal rating in that order, in linear time.
std::vector<int> OrderByRating(const std::vector<TCheckStringItem*>& records) {
    const RatingRanks ranks(records);
    std::vector<int> starts(static_cast<std::size_t>(ranks.Count()) + 1, 0);
    std::vector<int> rankOf(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        rankOf[i] = ranks.Rank(records[i]->Tag());
        ++starts[static_cast<std::size_t>(rankOf[i]) + 1];
    }
    for (std::size_t rank = 1; rank < starts.size(); ++rank) {
        starts[rank] += starts[rank - 1];
    }
    std::vector<int> order(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        order[static_cast<std::size_t>(starts[static_cast<std::size_t>(rankOf[i])]++)] =
            static_cast<int>(i);
    }
    return order;
}

// The library order by artist or title, ascending; equal keys keep their library order.
std::vector<int> OrderByText(const std::vector<TCheckStringItem*>& records, std::int32_t key,
                             std::int32_t artist) {
    std::vector<std::vector<std::uint8_t>> keyBuffers;
    std::vector<SortEntry> entries = SortEntries(records, key, artist, keyBuffers);
    SortInParts(entries);
    std::vector<int> order;
    order.reserve(entries.size());
    for (const SortEntry& entry : entries) {
        order.push_back(entry.position);
    }
    return order;
}

} // namespace

// Writing each record's Index in sorted order in turn leaves the records exactly in that order,
// so the children are put in the final order at once instead, in linear time after the sort.
void SortMidiData(Library& library, std::int32_t key, bool ascending) {
    TVessel* source = GetSourceVessel(library);
    if (source == nullptr || source->Items().Count() == 0) {
        return;
    }
    if (key != kSortByRating && key != kSortByArtist && key != kSortByTitle) {
        return;
    }
    const std::int32_t artist = GetTemplateIndex(library, kRecordTemplate, kArtistField);
    if (key == kSortByArtist && artist < 0) {
        return;
    }

    TCheckStringItem& root = source->Items();
    std::vector<TCheckStringItem*> records(static_cast<std::size_t>(root.Count()));
    for (int i = 0; i < root.Count(); ++i) {
        records[i] = root.Children(i);
    }
    std::vector<int> order =
        key == kSortByRating ? OrderByRating(records) : OrderByText(records, key, artist);
    if (!ascending) {
        std::reverse(order.begin(), order.end());
    }
    root.ReorderChildren(order);
    library.NoteChange();
}

} // namespace velmo
