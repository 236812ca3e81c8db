#pragma once

#include "platform/engine/Reflection.h"

#include <string>

namespace steppe::levelgen {

// A scene document as the generator writes it: one object or component a line where it fits, so a change
// to a level reads as a small diff. The same document always gives the same bytes.
std::string sceneText(const Json& document);

} // namespace steppe::levelgen
