/*
 * Pointer events only set a flag, and Update does the turning while it is set.
 */
#include "scenery/RotateObject.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"

namespace steppe {

void RotateObject::describe(Describe<RotateObject>& d) {
    d.field("rotSpeed", &RotateObject::rotSpeed);
}

void RotateObject::OnPointerDown(const PointerEvent&) {
    held_ = true;
}

void RotateObject::OnPointerUp(const PointerEvent&) {
    held_ = false;
}

void RotateObject::OnDisable() {
    // Otherwise an object disabled while held could resume turning once enabled again.
    held_ = false;
}

void RotateObject::Update() {
    if (!held_) return;
    // The last factor turns degrees into radians.
    float rotX = world().service<Input>().getAxis("Mouse X") * rotSpeed * 0.017453292f;
    transform().rotate(Vec3::up(), -rotX, Space::Self);
}

STEPPE_COMPONENT(RotateObject)

} // namespace steppe
