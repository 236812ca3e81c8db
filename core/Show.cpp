/*
 * Switches an object's active state, passing over an empty reference.
 */
#include "core/Show.h"

#include "platform/engine/GameObject.h"

namespace steppe {

void show(const ObjectRef& object, bool shown) {
    if (object) object->setActive(shown);
}

} // namespace steppe
