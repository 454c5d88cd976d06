#pragma once

#include <memory>
#include <string>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace velmo {

// Japanese collation that ignores letter case: abc and ABC are equal keys, abc comes before abd,
// kana come in their natural order.
class CaseInsensitiveCollation {
public:
    CaseInsensitiveCollation();
    ~CaseInsensitiveCollation();
    CaseInsensitiveCollation(const CaseInsensitiveCollation&) = delete;
    CaseInsensitiveCollation& operator=(const CaseInsensitiveCollation&) = delete;

    // A byte key of UTF-8 text; comparing two keys as byte strings orders the texts.
    std::string SortKey(const std::string& text) const;
    // Negative, zero or positive as a orders before, equal to or after b.
    int Compare(const std::string& a, const std::string& b) const;

private:
    std::unique_ptr<icu::Collator> collator_;
};

} // namespace velmo
