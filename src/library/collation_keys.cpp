// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/collation_keys.h"

#include "library/table_sort_keys.h"

#include <algorithm>
#include <stdexcept>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace velmo {

namespace {

std::unique_ptr<icu::Collator> NewCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale::getJapanese(), status));
    if (U_FAILURE(status) || !collator) {
        throw std::runtime_error(std::string("ICU collator: ") + u_errorName(status));
    }
    // Letter case is a tertiary difference; comparing up to the secondary level ignores it.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

// Made once for the process, on first use, and only read after: a collator to copy, cheaper than
// making one afresh, and the table of weights learned from it.
struct SharedCollation {
    std::unique_ptr<icu::Collator> prototype = NewCollator();
    TableSortKeys table{*prototype};
};

const SharedCollation& Shared() {
    static const SharedCollation shared;
    return shared;
}

} // namespace

CaseInsensitiveCollation::CaseInsensitiveCollation() : table_(Shared().table) {}

void CaseInsensitiveCollation::Prepare() {
    Shared();
}

icu::Collator& CaseInsensitiveCollation::Collator() const {
    // Most texts never reach the collator, so each one is made when first needed.
    if (!collator_) {
        collator_.reset(Shared().prototype->clone());
        if (!collator_) {
            throw std::runtime_error("ICU collator: no memory for a copy");
        }
    }
    return *collator_;
}

CaseInsensitiveCollation::~CaseInsensitiveCollation() = default;

std::size_t CaseInsensitiveCollation::AppendSortKey(std::string_view text,
                                                    std::vector<std::uint8_t>& keys) {
    const std::size_t start = keys.size();
    if (table_.Append(text, keys)) {
        return keys.size() - start;
    }
    // UTF-16 never needs more units than UTF-8 has bytes.
    utf16_.resize(text.size());
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8WithSub(utf16_.data(), static_cast<std::int32_t>(utf16_.size()), &length,
                         text.data(), static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    std::int32_t room = std::max<std::int32_t>(64, 4 * length + 16);
    for (;;) {
        keys.resize(start + static_cast<std::size_t>(room));
        const std::int32_t needed =
            Collator().getSortKey(utf16_.data(), length, keys.data() + start, room);
        if (needed <= room) {
            // The key ends in a NUL byte that adds nothing to the comparison.
            const std::size_t keyLength = needed > 0 ? static_cast<std::size_t>(needed - 1) : 0;
            keys.resize(start + keyLength);
            return keyLength;
        }
        room = needed;
    }
}

int CaseInsensitiveCollation::Compare(const std::string& a, const std::string& b) const {
    UErrorCode status = U_ZERO_ERROR;
    return Collator().compareUTF8(a, b, status);
}

} // namespace velmo
