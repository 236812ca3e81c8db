/*
 * Polls two virtual axes each frame and, at the first nonzero reading, fires the event before
 * destroying its own object, which also ends the polling.
 */
#include "combat/MovementDetect.h"

#include "platform/engine/World.h"
#include "platform/input/Input.h"

namespace steppe {

void MovementDetect::describe(Describe<MovementDetect>& d) {
    d.field("OnEnter", &MovementDetect::OnEnter);
}

void MovementDetect::LateUpdate() {
    const Input& input = world().service<Input>();
    if (input.virtualAxis("Horizontal") == 0 && input.virtualAxis("Vertical") == 0) return;
    OnEnter.invoke();
    world().destroy(gameObject());
}

STEPPE_COMPONENT(MovementDetect)

} // namespace steppe
