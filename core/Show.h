#pragma once

#include "platform/engine/Ref.h"

namespace steppe {

// Shows or hides an object the scene may have left unset, or that is gone since: then nothing happens.
void show(const ObjectRef& object, bool shown);

} // namespace steppe
