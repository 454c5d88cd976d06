// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace velmo {

class TableSortKeys;

// Japanese collation that ignores letter case: abc and ABC are equal keys, abc comes before abd,
// kana come in their natural order.
class CaseInsensitiveCollation {
public:
    CaseInsensitiveCollation();
    // Makes ready what all collations share, which the first one otherwise makes: a table of
    // weights learned from the collator in parallel parts.
    static void Prepare();
    ~CaseInsensitiveCollation();
    CaseInsensitiveCollation(const CaseInsensitiveCollation&) = delete;
    CaseInsensitiveCollation& operator=(const CaseInsensitiveCollation&) = delete;

    // Appends the byte key of UTF-8 text to keys and answers its length; comparing two keys as
    // byte strings orders the texts. Keys built one after another share one buffer.
    std::size_t AppendSortKey(std::string_view text, std::vector<std::uint8_t>& keys);
    // Negative, zero or positive as a orders before, equal to or after b.
    int Compare(const std::string& a, const std::string& b) const;

private:
    icu::Collator& Collator() const;

    mutable std::unique_ptr<icu::Collator> collator_;
    const TableSortKeys& table_; // the keys of most texts, written without the collator
    std::u16string utf16_;       // reused between calls
};

} // namespace velmo
