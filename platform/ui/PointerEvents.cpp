/*
 * Forwards a widget's pointer down and up to event lists that a scene can fill. Awake asks the
 * world for the UiSystem, which makes these handler calls.
 */
#include "platform/ui/PointerEvents.h"

#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace steppe {

STEPPE_COMPONENT(PointerEvents)

void PointerEvents::describe(Describe<PointerEvents>& d) {
    d.field("onPointerDown", &PointerEvents::onPointerDown);
    d.field("onPointerUp", &PointerEvents::onPointerUp);
}

void PointerEvents::Awake() {
    world().service<UiSystem>();
}

void PointerEvents::OnPointerDown(const PointerEvent&) {
    onPointerDown.invoke();
}

void PointerEvents::OnPointerUp(const PointerEvent&) {
    onPointerUp.invoke();
}

} // namespace steppe
