#include "persistent.h"

namespace velmo {

void TPersistent::ListPublishedProperties(TPropertyFiler&) {}

void TPersistent::DefineExtraProperties(TPropertyFiler&) {}

} // namespace velmo
