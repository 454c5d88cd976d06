#include "library/collation_keys.h"

#include <stdexcept>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace velmo {

CaseInsensitiveCollation::CaseInsensitiveCollation() {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale::getJapanese(), status));
    if (U_FAILURE(status) || !collator_) {
        throw std::runtime_error(std::string("ICU collator: ") + u_errorName(status));
    }
    // Letter case is a tertiary difference; comparing up to the secondary level ignores it.
    collator_->setStrength(icu::Collator::SECONDARY);
}

CaseInsensitiveCollation::~CaseInsensitiveCollation() = default;

std::string CaseInsensitiveCollation::SortKey(const std::string& text) const {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    std::string key(64, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(key.data());
    std::int32_t length =
        collator_->getSortKey(unicode, bytes, static_cast<std::int32_t>(key.size()));
    if (length > static_cast<std::int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        bytes = reinterpret_cast<std::uint8_t*>(key.data());
        length = collator_->getSortKey(unicode, bytes, length);
    }
    // The key ends in a NUL byte that adds nothing to the comparison.
    key.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return key;
}

int CaseInsensitiveCollation::Compare(const std::string& a, const std::string& b) const {
    UErrorCode status = U_ZERO_ERROR;
    return collator_->compareUTF8(a, b, status);
}

} // namespace velmo
