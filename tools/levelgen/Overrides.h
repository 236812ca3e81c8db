#pragma once

#include "platform/engine/Reflection.h"

namespace steppe::levelgen {

// A designer's hand changes to one generated level, merged by name: an object of the same name takes the
// override's fields, its components by type and its children by name; an object of a new name is added.
void mergeOverrides(Json& document, const Json& overrides);

} // namespace steppe::levelgen
