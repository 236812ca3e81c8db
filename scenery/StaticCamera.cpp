/*
 * Sets the rotation in LateUpdate, replacing turns made during Update.
 */
#include "scenery/StaticCamera.h"

#include "platform/engine/Reflection.h"

namespace steppe {

void StaticCamera::LateUpdate() {
    transform().setEulerAngles({90, 0, 0});
}

STEPPE_COMPONENT(StaticCamera)

} // namespace steppe
