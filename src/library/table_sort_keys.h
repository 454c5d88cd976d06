// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace velmo {

// A collator's sort keys, written from a table of each character's weights instead of by the
// collator, byte for byte the same and several times faster. The table holds the characters
// that collate on their own: in no contraction or context of the collator, no combining mark,
// at most one primary weight. A text with any other character is left to the collator. The
// table is learned from the collator once and checked against it; should the collator write
// keys in a way the table does not know, the table stays empty.
class TableSortKeys {
public:
    // Learns the weights of the collator, which must compare up to the secondary level, without
    // reordering or backwards secondaries of its own beyond what its keys show.
    explicit TableSortKeys(const icu::Collator& collator);

    // Appends the key of UTF-8 text, without the collator's closing NUL byte, and answers true;
    // or, for a text with a character outside the table, answers false and leaves keys alone.
    bool Append(std::string_view text, std::vector<std::uint8_t>& keys) const;

    // How many characters the table holds.
    std::size_t Size() const { return weights_.size(); }

    // One character's weights as a key writes them.
    struct Weights {
        std::uint32_t primary = 0; // left-aligned, 0 for none
        bool compressible = false; // primaries of one lead byte share it in a key
        std::uint8_t secondaryCount = 0;
        std::uint16_t secondaries[3] = {};
    };

private:
    // The weights of the next character of text from position, which it moves past; nullptr
    // for a character the table lacks or for text that is not UTF-8.
    const Weights* Next(std::string_view text, std::size_t& position) const;
    // The key of a text of one or two characters from the weights as the table would write it.
    std::vector<std::uint8_t> KeyOf(const std::vector<Weights>& characters) const;

    // For each code point below 0x10000: 0 when the table lacks it, else its place in weights_ + 1.
    std::vector<std::uint16_t> places_;
    std::vector<Weights> weights_;
};

} // namespace velmo
