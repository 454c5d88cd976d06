// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/table_sort_keys.h"

#include "store/parallel_parts.h"

#include <array>
#include <memory>
#include <optional>
#include <unicode/coleitr.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

namespace velmo {

namespace {

// The bytes of a key that the collator gives a meaning of their own.
constexpr std::uint8_t kLevelSeparator = 0x01;
constexpr std::uint8_t kMergeSeparator = 0x02;
constexpr std::uint8_t kPrimaryRunEndsLower = 0x03;
constexpr std::uint8_t kPrimaryRunEndsHigher = 0xFF;
// Runs of the common secondary weight are written as one byte counting them, from below or from
// above the common weight as the next weight is lower or higher.
constexpr std::uint16_t kCommonSecondary = 0x0500;
constexpr std::uint8_t kCommonRunLow = 0x05;
constexpr std::uint8_t kCommonRunMiddle = 0x25;
constexpr std::uint8_t kCommonRunHigh = 0x45;
constexpr int kCommonRunMost = 0x21;

// The code points the table may hold: Latin, Greek and Cyrillic, punctuation and symbols, kana
// and CJK punctuation, the unified ideographs, and the full- and half-width forms.
constexpr std::pair<char32_t, char32_t> kCandidates[] = {
    {0x0000, 0x052F}, {0x2000, 0x2BFF}, {0x3000, 0x30FF},
    {0x3200, 0x33FF}, {0x4E00, 0x9FFF}, {0xFF00, 0xFFEF},
};

std::uint8_t ByteOf(std::uint32_t weight, int index) {
    return static_cast<std::uint8_t>(weight >> (24 - 8 * index));
}

// A collation element as the collator's iterator gives it, joined from its two halves.
struct Element {
    std::uint32_t primary;
    std::uint16_t secondary;
};

std::vector<Element> ElementsOf(icu::CollationElementIterator& elements,
                                const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    elements.setText(text, status);
    std::vector<Element> result;
    for (std::int32_t half = elements.next(status);
         U_SUCCESS(status) && half != icu::CollationElementIterator::NULLORDER;
         half = elements.next(status)) {
        const auto bits = static_cast<std::uint32_t>(half);
        // The second half of an element marks its tertiary byte with both high bits.
        if ((bits & 0xC0) == 0xC0 && !result.empty()) {
            result.back().primary |= bits >> 16;
            result.back().secondary |= static_cast<std::uint16_t>((bits >> 8) & 0xFF);
        } else if (bits != 0) {
            result.push_back({bits & 0xFFFF0000, static_cast<std::uint16_t>(bits & 0xFF00)});
        }
    }
    return result;
}

std::vector<std::uint8_t> CollatorKey(const icu::Collator& collator,
                                      const icu::UnicodeString& text) {
    std::vector<std::uint8_t> key(64);
    for (;;) {
        const std::int32_t needed =
            collator.getSortKey(text, key.data(), static_cast<std::int32_t>(key.size()));
        if (needed <= static_cast<std::int32_t>(key.size())) {
            key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
            return key;
        }
        key.resize(static_cast<std::size_t>(needed));
    }
}

// The bytes of a key before its first level separator.
std::vector<std::uint8_t> PrimaryPart(const std::vector<std::uint8_t>& key) {
    std::vector<std::uint8_t> part;
    for (const std::uint8_t byte : key) {
        if (byte == kLevelSeparator) {
            break;
        }
        part.push_back(byte);
    }
    return part;
}

// Characters whose weights depend on their neighbours: a text of several characters that the
// collator weighs as a whole (a contraction, or a character after its context) comes up only in
// a text with all of its characters, so one of them, the last, is left out of the table unless
// another already is.
void LeaveOutContexts(const icu::RuleBasedCollator& collator, icu::UnicodeSet& table) {
    icu::UnicodeSet contractions;
    UErrorCode status = U_ZERO_ERROR;
    ucol_getContractionsAndExpansions(collator.toUCollator(), contractions.toUSet(), nullptr, true,
                                      &status);
    if (U_FAILURE(status)) {
        table.clear();
        return;
    }
    for (icu::UnicodeSetIterator each(contractions); each.next();) {
        if (each.isString() && table.containsAll(each.getString())) {
            const icu::UnicodeString& text = each.getString();
            table.remove(text.char32At(text.length() - 1));
        }
    }
}

bool Conjoins(char32_t character) {
    return (character >= 0x1100 && character <= 0x11FF) ||
           (character >= 0x3130 && character <= 0x318F) ||
           (character >= 0xA960 && character <= 0xA97F) ||
           (character >= 0xAC00 && character <= 0xD7FF);
}

// Writes a key level by level as the collator does, from the weights of each character in turn.
class KeyWriter {
public:
    explicit KeyWriter(std::vector<std::uint8_t>& keys) : keys_(keys) {}

    template <typename Weights> void Primary(const Weights& weights) {
        const std::uint32_t primary = weights.primary;
        if (primary == 0) {
            return;
        }
        const std::uint8_t lead = ByteOf(primary, 0);
        if (!weights.compressible || lead != ByteOf(runStart_, 0)) {
            if (runStart_ != 0) {
                keys_.push_back(primary < runStart_ ? kPrimaryRunEndsLower : kPrimaryRunEndsHigher);
            }
            keys_.push_back(lead);
            runStart_ = weights.compressible ? primary : 0;
        }
        for (int i = 1; i < 4 && ByteOf(primary, i) != 0; ++i) {
            keys_.push_back(ByteOf(primary, i));
        }
    }

    void EndPrimaries() { keys_.push_back(kLevelSeparator); }

    template <typename Weights> void Secondaries(const Weights& weights) {
        for (int i = 0; i < weights.secondaryCount; ++i) {
            const std::uint16_t secondary = weights.secondaries[i];
            if (secondary == kCommonSecondary) {
                ++commonRun_;
                continue;
            }
            EndCommonRun(secondary < kCommonSecondary);
            keys_.push_back(static_cast<std::uint8_t>(secondary >> 8));
            if ((secondary & 0xFF) != 0) {
                keys_.push_back(static_cast<std::uint8_t>(secondary));
            }
        }
    }

    // The key's end weighs less than any weight.
    void End() { EndCommonRun(true); }

private:
    void EndCommonRun(bool lowerFollows) {
        if (commonRun_ == 0) {
            return;
        }
        int rest = commonRun_ - 1;
        while (rest >= kCommonRunMost) {
            keys_.push_back(kCommonRunMiddle);
            rest -= kCommonRunMost;
        }
        keys_.push_back(
            static_cast<std::uint8_t>(lowerFollows ? kCommonRunLow + rest : kCommonRunHigh - rest));
        commonRun_ = 0;
    }

    std::vector<std::uint8_t>& keys_;
    std::uint32_t runStart_ = 0; // the first primary of a run sharing a compressible lead byte
    int commonRun_ = 0;
};

// A character's weights: its one primary as its key shows it (reordered), its secondaries as
// its elements give them; none for a character with more primaries or secondaries.
struct Learned {
    char32_t character;
    TableSortKeys::Weights weights;
    std::uint8_t elementLead;      // the primary's lead byte before reordering
    std::vector<std::uint8_t> key; // the collator's key of the character alone
};

std::optional<Learned> Learn(const icu::Collator& collator, icu::CollationElementIterator& elements,
                             char32_t character) {
    const icu::UnicodeString text(static_cast<UChar32>(character));
    Learned one{character, {}, 0, CollatorKey(collator, text)};
    int primaries = 0;
    for (const Element& element : ElementsOf(elements, text)) {
        if (element.primary != 0) {
            ++primaries;
            one.elementLead = ByteOf(element.primary, 0);
        }
        if (element.secondary != 0) {
            if (one.weights.secondaryCount == 3) {
                return std::nullopt;
            }
            one.weights.secondaries[one.weights.secondaryCount++] = element.secondary;
        }
    }
    if (primaries > 1) {
        return std::nullopt;
    }
    if (primaries == 1) {
        const std::vector<std::uint8_t> part = PrimaryPart(one.key);
        if (part.empty() || part.size() > 4 || part[0] <= kMergeSeparator) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < part.size(); ++i) {
            one.weights.primary |= static_cast<std::uint32_t>(part[i]) << (24 - 8 * i);
        }
    }
    return one;
}

} // namespace

TableSortKeys::TableSortKeys(const icu::Collator& collator) {
    const auto* rules = dynamic_cast<const icu::RuleBasedCollator*>(&collator);
    UErrorCode status = U_ZERO_ERROR;
    if (rules == nullptr || collator.getAttribute(UCOL_STRENGTH, status) != UCOL_SECONDARY ||
        collator.getAttribute(UCOL_FRENCH_COLLATION, status) != UCOL_OFF ||
        collator.getAttribute(UCOL_ALTERNATE_HANDLING, status) != UCOL_NON_IGNORABLE ||
        collator.getAttribute(UCOL_CASE_LEVEL, status) != UCOL_OFF || U_FAILURE(status)) {
        return;
    }
    // Combining marks and conjoining jamo change the elements of what stands before them.
    icu::UnicodeSet candidates;
    for (const auto& [first, last] : kCandidates) {
        for (char32_t c = first; c <= last; ++c) {
            if (!Conjoins(c) && u_getIntPropertyValue(static_cast<UChar32>(c),
                                                      UCHAR_LEAD_CANONICAL_COMBINING_CLASS) == 0) {
                candidates.add(static_cast<UChar32>(c));
            }
        }
    }
    LeaveOutContexts(*rules, candidates);
    std::vector<char32_t> characters;
    for (icu::UnicodeSetIterator each(candidates); each.next();) {
        characters.push_back(static_cast<char32_t>(each.getCodepoint()));
    }

    // The collator's answers for each character, in parallel parts, each with an iterator of
    // its own; the collator itself is only read.
    std::vector<std::optional<Learned>> answers(characters.size());
    const int count = static_cast<int>(characters.size());
    RunInParts(count, PartCount(count, 1024, 16), [&](int, int first, int last) {
        std::unique_ptr<icu::CollationElementIterator> elements(
            rules->createCollationElementIterator(icu::UnicodeString()));
        for (int i = first; elements && i < last; ++i) {
            answers[static_cast<std::size_t>(i)] =
                Learn(collator, *elements, characters[static_cast<std::size_t>(i)]);
        }
    });
    std::vector<Learned> learned;
    for (std::optional<Learned>& answer : answers) {
        if (answer) {
            learned.push_back(std::move(*answer));
        }
    }

    // Whether a lead byte is compressible shows in the key of a character written twice; it is
    // a property of the lead byte before reordering.
    std::vector<int> compressible(256, -1); // -1 not known yet, 0 no, 1 yes, 2 neither fits
    for (const Learned& one : learned) {
        if (one.weights.primary == 0 || compressible[one.elementLead] != -1) {
            continue;
        }
        icu::UnicodeString twice(static_cast<UChar32>(one.character));
        twice.append(static_cast<UChar32>(one.character));
        const std::vector<std::uint8_t> key = CollatorKey(collator, twice);
        compressible[one.elementLead] = 2;
        for (const bool shares : {false, true}) {
            Weights weights = one.weights;
            weights.compressible = shares;
            if (KeyOf({weights, weights}) == key) {
                compressible[one.elementLead] = shares ? 1 : 0;
                break;
            }
        }
    }

    places_.assign(0x10000, 0);
    for (Learned& one : learned) {
        if (one.weights.primary != 0) {
            if (compressible[one.elementLead] > 1) {
                continue;
            }
            one.weights.compressible = compressible[one.elementLead] == 1;
        }
        if (KeyOf({one.weights}) != one.key) {
            continue;
        }
        weights_.push_back(one.weights);
        places_[one.character] = static_cast<std::uint16_t>(weights_.size());
    }

    // Texts that mix the table's characters, against the collator: any difference empties the
    // table. Some are long, for long runs of common secondary weights.
    std::uint32_t seed = 12345;
    for (int text = 0; text < 400 && !weights_.empty(); ++text) {
        icu::UnicodeString sample;
        std::vector<Weights> sampleWeights;
        const int length = text % 40 == 0 ? 100 : 1 + static_cast<int>(seed % 12);
        std::size_t pick = 0;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            // Half the characters near the one before, so that runs of one lead byte occur.
            pick = (seed >> 31) == 0 ? (seed >> 8) % learned.size()
                                     : (pick + (seed >> 8) % 8) % learned.size();
            const Learned& one = learned[pick];
            if (places_[one.character] == 0) {
                continue;
            }
            sample.append(static_cast<UChar32>(one.character));
            sampleWeights.push_back(weights_[places_[one.character] - 1]);
        }
        if (KeyOf(sampleWeights) != CollatorKey(collator, sample)) {
            weights_.clear();
            places_.clear();
        }
    }
}

std::vector<std::uint8_t> TableSortKeys::KeyOf(const std::vector<Weights>& characters) const {
    std::vector<std::uint8_t> key;
    KeyWriter writer(key);
    for (const Weights& weights : characters) {
        writer.Primary(weights);
    }
    writer.EndPrimaries();
    for (const Weights& weights : characters) {
        writer.Secondaries(weights);
    }
    writer.End();
    return key;
}

const TableSortKeys::Weights* TableSortKeys::Next(std::string_view text,
                                                  std::size_t& position) const {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t first = byte(position);
    char32_t character = 0;
    if (first < 0x80) {
        character = first;
        position += 1;
    } else if (first >= 0xC2 && first <= 0xDF) {
        if (position + 1 >= text.size() || (byte(position + 1) & 0xC0) != 0x80) {
            return nullptr;
        }
        character = static_cast<char32_t>((first & 0x1F) << 6 | (byte(position + 1) & 0x3F));
        position += 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        if (position + 2 >= text.size() || (byte(position + 1) & 0xC0) != 0x80 ||
            (byte(position + 2) & 0xC0) != 0x80) {
            return nullptr;
        }
        character = static_cast<char32_t>((first & 0x0F) << 12 | (byte(position + 1) & 0x3F) << 6 |
                                          (byte(position + 2) & 0x3F));
        // Overlong forms and surrogates are not UTF-8.
        if (character < 0x800 || (character >= 0xD800 && character <= 0xDFFF)) {
            return nullptr;
        }
        position += 3;
    } else {
        return nullptr; // four-byte characters lie beyond the table
    }
    const std::uint16_t place = places_[character];
    return place == 0 ? nullptr : &weights_[place - 1];
}

bool TableSortKeys::Append(std::string_view text, std::vector<std::uint8_t>& keys) const {
    if (weights_.empty()) {
        return false;
    }
    // The weights of a short text's characters are kept for its second level; a longer text is
    // read again.
    constexpr std::size_t kKept = 64;
    std::array<const Weights*, kKept> kept;
    std::size_t count = 0;
    const std::size_t start = keys.size();
    KeyWriter writer(keys);
    for (std::size_t position = 0; position < text.size(); ++count) {
        const Weights* weights = Next(text, position);
        if (weights == nullptr) {
            keys.resize(start);
            return false;
        }
        writer.Primary(*weights);
        if (count < kKept) {
            kept[count] = weights;
        }
    }
    writer.EndPrimaries();
    if (count <= kKept) {
        for (std::size_t i = 0; i < count; ++i) {
            writer.Secondaries(*kept[i]);
        }
    } else {
        for (std::size_t position = 0; position < text.size();) {
            writer.Secondaries(*Next(text, position));
        }
    }
    writer.End();
    return true;
}

} // namespace velmo
