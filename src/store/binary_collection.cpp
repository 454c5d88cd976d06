#include "binary_collection.h"

namespace velmo {

std::unique_ptr<TCollectionItem> TBinaryCollection::CreateEntry() const {
    return std::make_unique<TBinaryList>();
}

} // namespace velmo
