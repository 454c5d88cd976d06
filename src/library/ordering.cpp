// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ordering.h"

#include "library/collation_keys.h"
#include "library/library.h"
#include "library/library_items.h"
#include "library/midi_records.h"
#include "library/read_ahead.h"
#include "store/data_item.h"
#include "store/parallel_parts.h"
#include "store/vessel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <span>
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
        for (const CompactLine& line : data->TextNames().ValueAt(artist).Lines()) {
            scratch.append(line.View()).append("\r\n");
        }
    }
    return scratch;
}

// A record's collation key as far as its first 32 bytes, as four numbers, which settle nearly
// every comparison without a look elsewhere. Keys hold no NUL byte, so a key that ends compares
// as padded with NUL bytes.
constexpr std::size_t kHeadWords = 4;
constexpr std::size_t kHeadBytes = 8 * kHeadWords;

struct SortEntry {
    std::uint64_t head[kHeadWords];
    std::uint32_t length;  // of the whole key
    std::int32_t position; // in library order, which decides between equal keys
};

bool SameHead(const SortEntry& a, const SortEntry& b) {
    return std::equal(std::begin(a.head), std::end(a.head), std::begin(b.head));
}

// By head, then library order: the order of the keys, except among entries of one head whose
// keys go on past it, which are put in order afterwards.
bool operator<(const SortEntry& a, const SortEntry& b) {
    for (std::size_t i = 0; i < kHeadWords; ++i) {
        if (a.head[i] != b.head[i]) {
            return a.head[i] < b.head[i];
        }
    }
    return a.position < b.position;
}

SortEntry EntryOf(const std::vector<std::uint8_t>& key, int position) {
    std::array<std::uint8_t, kHeadBytes> bytes{};
    std::memcpy(bytes.data(), key.data(), std::min(key.size(), kHeadBytes));
    SortEntry entry{{}, static_cast<std::uint32_t>(key.size()), position};
    for (std::size_t i = 0; i < kHeadWords; ++i) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + 8 * i, 8);
        // The first byte of a key weighs most.
        entry.head[i] = std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
    }
    return entry;
}

using Entries = std::unique_ptr<SortEntry[]>;

// What the keys are built from; each part of the work makes its own collation from it.
struct KeySource {
    const std::vector<TCheckStringItem*>& records;
    std::int32_t key;
    std::int32_t artist;
};

// Keys take most of an ordering's time; a large library builds them in parallel parts, while
// the records are only read. Building a key waits mostly for the record's text to arrive from
// memory, so more parts than elsewhere pay.
Entries SortEntries(const KeySource& source) {
    const int count = static_cast<int>(source.records.size());
    // Left unset: each part writes its own entries, the first touch of their memory included.
    Entries entries(new SortEntry[source.records.size()]);
    RunInParts(count, PartCount(count, 8192, 16), [&](int, int first, int last) {
        CaseInsensitiveCollation collation;
        std::string text;
        std::vector<std::uint8_t> key;
        for (int i = first; i < last; ++i) {
            if (i + kReadAhead < last) {
                ReadAhead(source.records[static_cast<std::size_t>(i + kReadAhead)]);
            }
            key.clear();
            collation.AppendSortKey(KeyText(source.key,
                                            *source.records[static_cast<std::size_t>(i)],
                                            source.artist, text),
                                    key);
            entries[static_cast<std::size_t>(i)] = EntryOf(key, i);
        }
    });
    return entries;
}

// Puts a run of entries of one head in the order of their whole keys, built again.
void OrderByWholeKeys(std::span<SortEntry> run, const KeySource& source,
                      CaseInsensitiveCollation& collation) {
    std::vector<std::uint8_t> keys;
    std::vector<std::size_t> starts;
    std::string text;
    for (const SortEntry& entry : run) {
        starts.push_back(keys.size());
        collation.AppendSortKey(KeyText(source.key,
                                        *source.records[static_cast<std::size_t>(entry.position)],
                                        source.artist, text),
                                keys);
    }
    starts.push_back(keys.size());
    const auto keyOf = [&](std::size_t i) {
        return std::string_view(reinterpret_cast<const char*>(keys.data()) + starts[i],
                                starts[i + 1] - starts[i]);
    };
    std::vector<std::size_t> order(run.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The run is in library order already, so a stable sort keeps equal keys in it.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keyOf(a) < keyOf(b); });
    const std::vector<SortEntry> sorted(run.begin(), run.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        run[i] = sorted[order[i]];
    }
}

// After the sort by heads: the runs of one head with keys that go on past it, in parallel
// parts; a part takes the runs that begin in it.
void OrderLongKeys(SortEntry* entries, std::size_t count, const KeySource& source) {
    RunInParts(static_cast<int>(count), PartCount(static_cast<int>(count), 65536, 16),
               [&](int, int first, int last) {
                   CaseInsensitiveCollation collation;
                   auto begin = static_cast<std::size_t>(first);
                   while (begin > 0 && begin < static_cast<std::size_t>(last) &&
                          SameHead(entries[begin], entries[begin - 1])) {
                       ++begin;
                   }
                   while (begin < static_cast<std::size_t>(last)) {
                       std::size_t end = begin + 1;
                       bool goesOn = entries[begin].length > kHeadBytes;
                       while (end < count && SameHead(entries[end], entries[begin])) {
                           goesOn = goesOn || entries[end].length > kHeadBytes;
                           ++end;
                       }
                       if (goesOn && end - begin > 1) {
                           OrderByWholeKeys({entries + begin, end - begin}, source, collation);
                       }
                       begin = end;
                   }
               });
}

// How many entries of a come first among the first `taken` of the merge of a and b, where no
// two entries are equal.
std::size_t TakenFromFirst(std::span<const SortEntry> a, std::span<const SortEntry> b,
                           std::size_t taken) {
    std::size_t low = taken > b.size() ? taken - b.size() : 0;
    std::size_t high = std::min(taken, a.size());
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (a[middle] < b[taken - middle - 1]) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// Sorts entries: parts side by side, then merged pairwise in rounds; each merge of a round is
// cut into slices, so that every round keeps all the parts' processors busy.
void SortInParts(Entries& entries, std::size_t count) {
    const int parts = PartCount(static_cast<int>(count), 65536, 16);
    // Where each part begins, and the end.
    std::vector<std::size_t> bounds(static_cast<std::size_t>(parts) + 1, count);
    RunInParts(static_cast<int>(count), parts, [&](int part, int first, int last) {
        std::sort(entries.get() + first, entries.get() + last);
        bounds[static_cast<std::size_t>(part)] = static_cast<std::size_t>(first);
    });
    if (parts == 1) {
        return;
    }
    Entries merged(new SortEntry[count]);
    for (std::size_t width = 1; width < static_cast<std::size_t>(parts); width *= 2) {
        const int pairs =
            static_cast<int>((static_cast<std::size_t>(parts) + 2 * width - 1) / (2 * width));
        const int slices = std::max(1, parts / pairs);
        RunInParts(pairs * slices, pairs * slices, [&](int job, int, int) {
            const std::size_t left = static_cast<std::size_t>(job / slices) * 2 * width;
            const std::size_t middle = std::min(left + width, static_cast<std::size_t>(parts));
            const std::size_t right = std::min(left + 2 * width, static_cast<std::size_t>(parts));
            const std::span<const SortEntry> a(entries.get() + bounds[left],
                                               bounds[middle] - bounds[left]);
            const std::span<const SortEntry> b(entries.get() + bounds[middle],
                                               bounds[right] - bounds[middle]);
            const std::size_t total = a.size() + b.size();
            const auto slice = static_cast<std::size_t>(job % slices);
            const std::size_t from = total * slice / static_cast<std::size_t>(slices);
            const std::size_t to = total * (slice + 1) / static_cast<std::size_t>(slices);
            const std::size_t aFrom = TakenFromFirst(a, b, from);
            const std::size_t aTo = TakenFromFirst(a, b, to);
            std::merge(a.begin() + static_cast<std::ptrdiff_t>(aFrom),
                       a.begin() + static_cast<std::ptrdiff_t>(aTo),
                       b.begin() + static_cast<std::ptrdiff_t>(from - aFrom),
                       b.begin() + static_cast<std::ptrdiff_t>(to - aTo),
                       merged.get() + bounds[left] + from);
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
    const KeySource source{records, key, artist};
    // Here rather than in the first part, whose work it would hold up.
    CaseInsensitiveCollation::Prepare();
    Entries entries = SortEntries(source);
    SortInParts(entries, records.size());
    OrderLongKeys(entries.get(), records.size(), source);
    std::vector<int> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = entries[i].position;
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
