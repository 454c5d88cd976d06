#include "strings_collection.h"

namespace velmo {

std::unique_ptr<TCollectionItem> TStringsCollection::CreateEntry() const {
    return std::make_unique<TTextList>();
}

} // namespace velmo
